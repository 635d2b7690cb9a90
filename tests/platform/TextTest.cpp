/*
 * Checks the text helpers on UTF-8 strings. Equality and ordering are by code point after
 * canonical composition. Case mapping is full and ignores locale, and trimming handles Unicode
 * spaces. Invalid bytes read as U+FFFD but stay distinct in comparisons. Digit runs sort by value.
 * The regex wrapper compiles patterns, reports unmatched groups as absent, and gives up on runaway
 * backtracking instead of hanging.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Regex.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

const std::string kComposedE = "\xC3\xA9";      // U+00E9
const std::string kDecomposedE = "e\xCC\x81";   // e + U+0301
const std::string kInvalid = "A\xff\xfe" "B\xc3";  // stray bytes and a cut sequence

TEST(Text, ComparisonIsByScalarValueAfterCanonicalComposition) {
    // Composed and decomposed spellings count as equal text, so callers need not normalise before
    // comparing.
    EXPECT_TRUE(text::equal("caf" + kComposedE, "caf" + kDecomposedE));
    EXPECT_EQ(text::nfc("caf" + kDecomposedE), "caf" + kComposedE);
    // Scalar order, not a locale's collation: capitals before lower case, accents after "z".
    EXPECT_TRUE(text::less("Z", "a"));
    EXPECT_TRUE(text::less("z", kComposedE));
    // Composed, U+00E9 sorts after "f"; compared as raw bytes the decomposed "e" would not.
    EXPECT_TRUE(text::less("f", kDecomposedE));
    // Checking the reverse direction confirms the order is strict, not merely a failed equality.
    EXPECT_FALSE(text::less(kDecomposedE, "f"));
    // A proper prefix sorts first, so a folder path comes before the paths inside it.
    EXPECT_TRUE(text::less("/a", "/a/b"));
    EXPECT_EQ(text::compare("abc", "abc"), 0);
}

TEST(Text, CaseMappingIsFullAndLocaleIndependent) {
    EXPECT_EQ(text::lowercased("COM.Vendor.Plug.VST3"), "com.vendor.plug.vst3");
    EXPECT_EQ(text::lowercased("\xC3\x84\xC3\x96\xC3\x9C"), "\xC3\xA4\xC3\xB6\xC3\xBC");  // ÄÖÜ
    EXPECT_EQ(text::lowercased("\xC4\xB0"), "i\xCC\x87");  // İ -> i + combining dot (root locale, not Turkish)
    // Full mapping may lengthen text: one scalar, the sharp s, becomes the two letters "SS".
    EXPECT_EQ(text::uppercased("stra\xC3\x9F" "e"), "STRASSE");
    EXPECT_EQ(text::uppercased("i"), "I");
}

TEST(Text, TrimmingRemovesUnicodeSpaceAndOptionallyLineBreaks) {
    // The multi-byte Unicode space at the end is removed along with ASCII blanks and line breaks.
    EXPECT_EQ(text::trimmed(" \t\n com.vendor.synth \xC2\xA0\r\n"), "com.vendor.synth");
    // This variant stops at line breaks, so only the outer space and tab go and both newlines
    // stay.
    EXPECT_EQ(text::trimmedWhitespace(" \n x \n\t"), "\n x \n");
    EXPECT_EQ(text::trimmed("   "), "");
    EXPECT_EQ(text::trimmed("a b"), "a b");
}

TEST(Text, InvalidUtf8IsReplacedNeverFatal) {
    EXPECT_FALSE(text::isValidUtf8(kInvalid));
    EXPECT_TRUE(text::isValidUtf8("caf" + kComposedE));
    // Each stray byte and the truncated final sequence yields its own replacement, giving five
    // scalars from six bytes.
    EXPECT_EQ(text::toScalars(kInvalid), (std::u32string{U'A', U'\uFFFD', U'\uFFFD', U'B', U'\uFFFD'}));
    EXPECT_EQ(text::lowercased(kInvalid), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // Output is always valid UTF-8: the bad bytes come back as encoded replacement characters, not
    // as the original bytes.
    EXPECT_EQ(text::trimmed(" " + kInvalid + " "), "A\xEF\xBF\xBD\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_NE(text::compare(kInvalid, "AB"), 0);
    // Different invalid bytes read as the same replacement character but stay different texts,
    // in a consistent order; a valid text spelling U+FFFD itself is different again.
    const std::string first = "/x/\xfe", second = "/x/\xff", replacement = "/x/\xEF\xBF\xBD";
    // Comparison falls back on the raw bytes, so the two texts differ even though both read as
    // U+FFFD.
    EXPECT_FALSE(text::equal(first, second));
    EXPECT_EQ(text::compare(first, second), -text::compare(second, first));
    EXPECT_FALSE(text::equal(first, replacement));
    EXPECT_EQ(text::compare(first, replacement), -text::compare(replacement, first));
    EXPECT_TRUE(text::equal(first, std::string(first)));
    // Round-tripping valid text through scalars reproduces the same bytes.
    EXPECT_EQ(text::fromScalars(text::toScalars("x" + kComposedE)), "x" + kComposedE);
}

TEST(Text, LetterMarkOrDigit) {
    // Combining marks and letters or numbers outside ASCII count, not just a-z and 0-9.
    for (char32_t c : {U'a', U'Z', U'\u00E9', U'\u0301', U'7', U'\u0663', U'\u4E2D', U'\u00BD', U'\u216B'})
        EXPECT_TRUE(text::isLetterMarkOrDigit(c)) << static_cast<unsigned>(c);
    // Punctuation, space and an emoji outside the Basic Multilingual Plane are all rejected.
    for (char32_t c : {U'_', U' ', U'-', U'.', U'\U0001F600'})
        EXPECT_FALSE(text::isLetterMarkOrDigit(c)) << static_cast<unsigned>(c);
}

TEST(Text, NaturalCompareOrdersDigitRunsByValue) {
    EXPECT_LT(text::naturalCompare("file9", "file10"), 0);
    // "10" is compared with "9" as numbers, so v1.10 follows v1.9, the reverse of plain character
    // order.
    EXPECT_GT(text::naturalCompare("v1.10", "v1.9"), 0);
    EXPECT_LT(text::naturalCompare("a", "b"), 0);
    // When one text runs out first it sorts before the longer one.
    EXPECT_LT(text::naturalCompare("x2", "x2a"), 0);
    EXPECT_EQ(text::naturalCompare("13.0", "13.0"), 0);
    // These values exceed 64 bits, so the order must come from comparing the digits, not from
    // parsing them into an integer.
    EXPECT_LT(text::naturalCompare("99999999999999999999998", "99999999999999999999999"), 0);
}

TEST(Text, RegexCompilesIcuSyntaxAndReportsUnmatchedGroups) {
    EXPECT_FALSE(text::Regex::compile("(unclosed"));
    // The second argument selects case-insensitive matching; false keeps the pattern
    // case-sensitive.
    auto regex = text::Regex::compile("([a-z]+)(\\d+)?", false);
    ASSERT_TRUE(regex);
    auto matches = regex->allMatches("abc12 def");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].whole, "abc12");
    // groups excludes the whole match, so index 1 is the second parenthesised group.
    EXPECT_EQ(matches[0].groups[1], "12");
    EXPECT_EQ(matches[1].groups[0], "def");
    // An optional group that did not take part is empty, which is distinct from a group that
    // matched an empty string.
    EXPECT_FALSE(matches[1].groups[1].has_value());

    EXPECT_TRUE(regex->matches("abc1"));
    // matches() needs the whole input to match, so the trailing space fails.
    EXPECT_FALSE(regex->matches("abc1 "));
    auto insensitive = text::Regex::compile("^sim\\p{L}+$", true);
    ASSERT_TRUE(insensitive);
    EXPECT_TRUE(insensitive->matches("SIMULATOR"));
    // Invalid UTF-8 never matches, even with a permissive pattern, and yields no partial matches.
    EXPECT_FALSE(insensitive->matches(kInvalid));
    EXPECT_EQ(regex->allMatches(kInvalid).size(), 0u);
}

TEST(Text, CatastrophicBacktrackingGivesUpInsteadOfHanging) {
    // The nested quantifier makes a failing match try exponentially many splits of the run of a's.
    auto regex = text::Regex::compile("^(a+)+$");
    ASSERT_TRUE(regex);
    const std::string input = std::string(40, 'a') + "!";
    auto start = std::chrono::steady_clock::now();
    // Giving up is reported as no match; the 20-second bound only proves the search was cut short.
    EXPECT_FALSE(regex->matches(input));
    EXPECT_TRUE(regex->allMatches(input).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The limit does not affect inputs that match without heavy backtracking.
    EXPECT_TRUE(regex->matches(std::string(40, 'a')));
}

}  // namespace
}  // namespace klarvesta
