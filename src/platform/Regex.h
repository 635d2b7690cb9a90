#pragma once
// Regular expressions over UTF-8 text, matched by ICU with a time limit.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace klarvesta::text {

// A compiled ICU regular expression.
class Regex {
public:
    struct Match {
        std::string whole;
        std::vector<std::optional<std::string>> groups;  // capture groups 1..n; absent when unmatched
    };

    static std::optional<Regex> compile(const std::string& pattern, bool caseInsensitive = false);

    std::vector<Match> allMatches(const std::string& text) const;
    bool matches(const std::string& text) const;  // the whole text matches

private:
    struct Impl;
    explicit Regex(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

}  // namespace klarvesta::text
