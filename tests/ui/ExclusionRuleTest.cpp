/*
 * Checks the path rules that exclusions rest on. isCoveredByExclusion takes a path and one
 * excluded path, and isExcluded applies it over a list. isSamePath and pathComparisonKey decide
 * whether two paths are one path, and the key must agree with isSamePath on every pair. The tables
 * fix these rules: matching is by whole path components and is case-sensitive, and nothing is
 * trimmed or resolved. Composed and decomposed Unicode forms are equal, and bytes that are not
 * UTF-8 are compared as they stand.
 */
#include <gtest/gtest.h>

#include "ui/ExclusionRule.h"

namespace klarvesta {
namespace {

// One table row: the path, the excluded path, and whether the exclusion should cover the path.
struct ExclusionCase {
    const char* path;
    const char* excluded;
    bool covered;
};

TEST(ExclusionRule, CoversThePathAndWhatLiesBelowItOnly) {
    // Every row fits one rule: a path is covered when it equals the exclusion or begins with the
    // exclusion followed by "/". So "/a/cache/" covers "/a/cache//x", whose prefix is
    // "/a/cache//", but not "/a/cache/x".
    const ExclusionCase cases[] = {
        {"/a/cache", "/a/cache", true},
        {"/a/cache/x", "/a/cache", true},
        {"/a/cache/x/y", "/a/cache", true},
        {"/a/cache2", "/a/cache", false},
        {"/a/cache.old/x", "/a/cache", false},
        {"/a", "/a/cache", false},
        {"/a/Cache", "/a/cache", false},     // no case folding
        {"/a/cache", "/a/cache/", false},    // a trailing "/" is not trimmed
        {"/a/cache/x", "/a/cache/", false},
        {"/a/cache//x", "/a/cache/", true},
        {"/a/cache/x", "a/cache", false},    // no link or folder resolution
        {"/a/caf\u00e9/x", "/a/cafe\u0301", true},   // composed path, decomposed exclusion
        {"/a/cafe\u0301", "/a/caf\u00e9", true},     // decomposed path, composed exclusion
        {"/a/caf\u00e9x", "/a/caf\u00e9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCoveredByExclusion(c.path, c.excluded), c.covered) << c.path << " by " << c.excluded;
}

TEST(ExclusionRule, PathsThatAreNotUtf8AreComparedByteForByte) {
    // Both would read as "/a/\uFFFD" if invalid bytes were replaced.
    EXPECT_FALSE(isCoveredByExclusion("/a/\xff", "/a/\xfe"));
    EXPECT_FALSE(isCoveredByExclusion("/a/\xff/x", "/a/\xfe"));
    EXPECT_TRUE(isCoveredByExclusion("/a/\xff/x", "/a/\xff"));
    // "\xef\xbf\xbd" is the UTF-8 form of the real replacement character, so a valid path that
    // reads like the replaced byte still does not match it.
    EXPECT_FALSE(isCoveredByExclusion("/a/\xef\xbf\xbd", "/a/\xff"));
}

TEST(ExclusionRule, PathsAreTheSameWhenTheyAreCanonicallyEquivalentTexts) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"/a/caf\u00e9", "/a/cafe\u0301", true},
        {"/a/cafe\u0301", "/a/cafe\u0301", true},
        {"/a/Cache", "/a/cache", false},
        {"/a/cache/", "/a/cache", false},
        {"/a/\xff", "/a/\xfe", false},
        {"/a/\xff", "/a/\xff", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSamePath(c.a, c.b), c.same) << c.a << " vs " << c.b;
        // The key must split the rows exactly as isSamePath does, so equal keys stand for the same
        // path.
        EXPECT_EQ(pathComparisonKey(c.a) == pathComparisonKey(c.b), c.same) << c.a << " vs " << c.b;
    }
}

TEST(ExclusionRule, AnyEntryOfTheListCovers) {
    const std::vector<std::string> excluded{"/x", "/a/cache"};
    EXPECT_TRUE(isExcluded("/a/cache/y", excluded));
    EXPECT_TRUE(isExcluded("/x", excluded));
    EXPECT_FALSE(isExcluded("/a/cache2", excluded));
    // An empty list excludes nothing, even a path that another list would cover.
    EXPECT_FALSE(isExcluded("/a/cache", {}));
}

}  // namespace
}  // namespace klarvesta
