/*
 * Copies of a Regex share one compiled ICU pattern through a shared, immutable Impl. compile
 * converts the UTF-8 pattern and returns nothing on any ICU error. Each match call builds its own
 * time-limited matcher over the converted text, and any matching failure yields an empty result or
 * false.
 */
#include "platform/Regex.h"

#include <unicode/regex.h>
#include <utility>

#include "platform/IcuStringsInternal.h"

namespace klarvesta::text {
namespace {

// ICU's match-time limit, in its own steps (roughly milliseconds): a pattern that backtracks
// catastrophically on some file name gives up and reports no match instead of hanging.
constexpr int32_t kMatchTimeLimit = 2000;

std::unique_ptr<icu::RegexMatcher> boundedMatcher(const icu::RegexPattern& pattern, const icu::UnicodeString& input,
                                                  UErrorCode& status) {
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    // The limit is set only on a matcher created without error; a failure to set it stays in
    // status and makes the caller give up.
    if (matcher && U_SUCCESS(status)) matcher->setTimeLimit(kMatchTimeLimit, status);
    return matcher;
}

}  // namespace

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

std::optional<Regex> Regex::compile(const std::string& pattern, bool caseInsensitive) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    auto impl = std::make_shared<Impl>();
    impl->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0,
                                                   parseError, status));
    if (U_FAILURE(status) || !impl->pattern) return std::nullopt;
    return Regex(std::move(impl));
}

std::vector<Regex::Match> Regex::allMatches(const std::string& text) const {
    std::vector<Match> out;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = toUnicode(text);
    auto matcher = boundedMatcher(*impl_->pattern, input, status);
    if (U_FAILURE(status) || !matcher) return out;
    // The loop ends at the last match or on a failing status such as a timeout, keeping matches
    // found before it.
    while (matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        match.whole = toUtf8(matcher->group(status));
        for (int32_t g = 1; g <= matcher->groupCount(); ++g) {
            // A negative start means the group took no part in this match, so nullopt keeps group
            // positions aligned.
            if (matcher->start(g, status) < 0) {
                match.groups.emplace_back(std::nullopt);
            } else {
                match.groups.emplace_back(toUtf8(matcher->group(g, status)));
            }
        }
        out.push_back(std::move(match));
    }
    return out;
}

bool Regex::matches(const std::string& text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString input = toUnicode(text);
    auto matcher = boundedMatcher(*impl_->pattern, input, status);
    if (U_FAILURE(status) || !matcher) return false;
    // A timeout leaves a failing status, so it reads as no match.
    bool result = matcher->matches(status);
    return U_SUCCESS(status) && result;
}

}  // namespace klarvesta::text
