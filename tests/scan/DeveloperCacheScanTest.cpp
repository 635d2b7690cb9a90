/*
 * Checks how Scanner::scanDeveloperCaches turns a fixture home into findings, and how
 * sortVersionsNumerically orders names. Fixed tool caches come first, in table order, selected and
 * recreated after delete; a cache is skipped when it measures zero or is reached through a link.
 * Every Android NDK version except the highest is then offered unselected at caution tier, lowest
 * first. Each test builds folders of exact allocated sizes in a TempDir, scans with the live mount
 * table, and checks the fields through the shared fixtures.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ScanFixtures.h"
#include "scan/Scanner.h"
#include "scan/VersionSort.h"

namespace klarvesta {
namespace {

using testing::ExpectedFinding;
using testing::kMiB;
using testing::makeFolderOfSize;
using testing::TempDir;

// Relative to home. The trailing slash lets a version name be appended directly, as in kNdk +
// "21.4.7075529".
const std::string kNdk = "Library/Android/sdk/ndk/";

// Every older-version finding repeats the highest installed version in its subtitle, so all
// findings from one scan share this text.
std::string olderNdkSubtitle(const std::string& highest) {
    return "An older installed NDK. Projects may pin this version; check project settings before removal. Highest "
           "installed version: " +
           highest + ".";
}

TEST(DeveloperCacheScan, HomeWithoutLocationsGivesNothing) {
    TempDir home;
    EXPECT_TRUE(Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read()).empty());
}

TEST(DeveloperCacheScan, ToolCachesComeInTableOrderSelectedAndRecreated) {
    struct Cache {
        std::string suffix, name, subtitle;
    };
    const std::vector<Cache> caches = {
        {"/.npm/_cacache", "npm Package Cache",
         "Local copy of downloaded npm tarballs. npm re-fetches automatically on demand."},
        {"/.npm/_npx", "npx Temporary Packages", "One-off CLI packages downloaded during npx runs."},
        {"/.gradle/caches", "Gradle Build & Dependency Caches",
         "Cached jars and build artifacts from Android/Java Gradle builds."},
        {"/.gradle/wrapper/dists", "Gradle Wrapper Distributions",
         "Downloaded Gradle version zip archives from past projects."},
        {"/Library/Developer/Xcode/DerivedData", "Xcode DerivedData",
         "Intermediate build files, indexes, and symbol caches for Xcode projects."},
        {"/Library/Developer/Xcode/UserData/IB Support", "Xcode Interface Builder Cache",
         "Cached simulator configurations used by Xcode Interface Builder."},
    };
    TempDir home;
    // Created in reverse, sized so that neither creation order nor size explains the result order.
    for (size_t i = caches.size(); i-- > 0;) makeFolderOfSize(home.path() + caches[i].suffix, (i + 1) * kMiB);

    auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

    // ASSERT rather than EXPECT, so the loop below never indexes past the end of items.
    ASSERT_EQ(items.size(), caches.size());
    for (size_t i = 0; i < caches.size(); ++i) {
        // Entry i was made (i + 1) MiB. For example, the npm cache is 1 MiB and the IB Support
        // cache is 6 MiB, so a size mix-up between entries shows here.
        testing::expectFinding(items[i], ExpectedFinding{caches[i].name, home.path() + caches[i].suffix,
                                                         static_cast<std::int64_t>(i + 1) * kMiB,
                                                         CleanupCategory::developerTools, SafetyTier::developer,
                                                         FindingKind::cache, caches[i].subtitle, true, true});
    }
}

// The empty npm folder measures 0. The linked Gradle folder is skipped even though its target
// holds 4 MiB. Only DerivedData is left.
TEST(DeveloperCacheScan, ToolCacheMeasuringZeroOrLinkedIsSkipped) {
    TempDir home;
    testing::makeDirs(home / ".npm/_cacache");  // empty: 0 bytes
    makeFolderOfSize(home / "elsewhere", 4 * kMiB);
    testing::makeSymlink(home / "elsewhere", home / ".gradle/caches");
    makeFolderOfSize(home / "Library/Developer/Xcode/DerivedData", kMiB);

    auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

    EXPECT_EQ(testing::namesOf(items), std::vector<std::string>{"Xcode DerivedData"});
}

// The highest version, 26.1, is never offered. The other two come back ascending by version, not
// in creation order. Their 1 and 2 MiB sizes tell them apart, and both are unselected and not
// recreated.
TEST(DeveloperCacheScan, OlderNdkVersionsAreOfferedUnselectedLowestFirst) {
    TempDir home;
    makeFolderOfSize(home / (kNdk + "26.1.10909125"), 3 * kMiB);
    makeFolderOfSize(home / (kNdk + "21.4.7075529"), 1 * kMiB);
    makeFolderOfSize(home / (kNdk + "25.1.8937393"), 2 * kMiB);

    auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

    ASSERT_EQ(items.size(), 2u);
    auto older = [&](const std::string& version, std::int64_t size) {
        return ExpectedFinding{"Android NDK " + version + " (Older Version)", home / (kNdk + version), size,
                               CleanupCategory::developerTools, SafetyTier::caution, FindingKind::cache,
                               olderNdkSubtitle("26.1.10909125"), false, false};
    };
    testing::expectFinding(items[0], older("21.4.7075529", 1 * kMiB));
    testing::expectFinding(items[1], older("25.1.8937393", 2 * kMiB));
}

TEST(DeveloperCacheScan, NdkVersionsAreCountedAndOrderedAsNamed) {
    struct Case {
        std::string label;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        std::vector<std::string> expectedOlder;
        std::string highest;
    };
    // Plain text order would rank "9.0" above "10.0", so the first case fails unless digit runs
    // compare by value. Dot-prefixed entries are ignored, leaving one version and nothing to
    // offer. A plain file counts as a version and sorts after the digit-led name, so it becomes
    // the highest.
    const std::vector<Case> cases = {
        {"numeric, not text, order", {"10.0", "9.0"}, {}, {"9.0"}, "10.0"},
        {"one version", {"25.1.8937393"}, {}, {}, ""},
        {"hidden entries do not count", {"25.1.8937393", ".staging"}, {".DS_Store"}, {}, ""},
        {"a plain file is a version", {"25.1.8937393"}, {"source.properties"}, {"25.1.8937393"}, "source.properties"},
        {"no versions", {}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir home;
        testing::makeDirs(home / kNdk);
        for (const auto& name : c.folders) makeFolderOfSize(home / (kNdk + name), kMiB);
        // 4096 allocated bytes, enough for the file to exist as a real entry.
        for (const auto& name : c.files) testing::makeAllocatedFile(home / (kNdk + name), 4096);

        auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

        std::vector<std::string> expectedNames;
        for (const auto& v : c.expectedOlder) expectedNames.push_back("Android NDK " + v + " (Older Version)");
        EXPECT_EQ(testing::namesOf(items), expectedNames);
        // Runs only when something was offered, and checks that each subtitle names this case's
        // highest version.
        for (const auto& item : items) EXPECT_EQ(item.subtitle, olderNdkSubtitle(c.highest));
    }
}

// The empty older folder is still offered at size 0, with a snapshot. The linked one is offered
// too, also at size 0. The 26.1 folder is the highest and is left out, so only these two remain,
// with 21.4 ahead of 23.0.
TEST(DeveloperCacheScan, OlderNdkVersionMeasuringZeroStillGivesAFinding) {
    TempDir home;
    testing::makeDirs(home / (kNdk + "21.4.7075529"));  // empty
    makeFolderOfSize(home / "elsewhere", kMiB);
    testing::makeSymlink(home / "elsewhere", home / (kNdk + "23.0.7599858"));
    makeFolderOfSize(home / (kNdk + "26.1.10909125"), kMiB);

    auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Android NDK 21.4.7075529 (Older Version)");
    EXPECT_EQ(items[0].size, 0);
    EXPECT_TRUE(items[0].snapshot.has_value());
    EXPECT_EQ(items[1].name, "Android NDK 23.0.7599858 (Older Version)");
    EXPECT_EQ(items[1].size, 0);               // a link is not measured
    EXPECT_FALSE(items[1].snapshot.has_value());  // nor given a snapshot
}

// 10.0 is the highest, so only 9.0 is offered. It follows the npx cache even though it was created
// before it.
TEST(DeveloperCacheScan, ToolCachesComeBeforeNdkVersions) {
    TempDir home;
    makeFolderOfSize(home / (kNdk + "9.0"), kMiB);
    makeFolderOfSize(home / (kNdk + "10.0"), kMiB);
    makeFolderOfSize(home / ".npm/_npx", kMiB);

    auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

    EXPECT_EQ(testing::namesOf(items),
              (std::vector<std::string>{"npx Temporary Packages", "Android NDK 9.0 (Older Version)"}));
}

// next_permutation visits every ordering only when it starts from sorted input. All six orderings
// of the three versions must sort to the same result.
TEST(VersionSort, OrdersDigitRunsByValue) {
    const std::vector<std::string> sorted = {"21.4.7075529", "25.1.8937393", "26.1.10909125"};
    std::vector<std::string> names = sorted;
    std::sort(names.begin(), names.end());
    do {
        std::vector<std::string> attempt = names;
        sortVersionsNumerically(attempt);
        EXPECT_EQ(attempt, sorted);
    } while (std::next_permutation(names.begin(), names.end()));

    // 9.0 < 9.1 < 10.0 < 10.2 < 25.2 by the values of their digit runs, and the letter-led name
    // ends up after all of them.
    std::vector<std::string> mixed = {"10.2", "9.1", "10.0", "9.0", "25.2.9519653", "source.properties"};
    sortVersionsNumerically(mixed);
    EXPECT_EQ(mixed, (std::vector<std::string>{"9.0", "9.1", "10.0", "10.2", "25.2.9519653", "source.properties"}));
}

TEST(VersionSort, IsStableForNamesThatCompareEqual) {
    // Leading zeros do not change a number's value, so these two compare equal.
    std::vector<std::string> names = {"r010", "r10", "r9"};
    // r9 goes first because 9 < 10. The two equal names keep their input order, so swapping them
    // in the input swaps them in the output.
    sortVersionsNumerically(names);
    EXPECT_EQ(names, (std::vector<std::string>{"r9", "r010", "r10"}));
    names = {"r10", "r010", "r9"};
    sortVersionsNumerically(names);
    EXPECT_EQ(names, (std::vector<std::string>{"r9", "r10", "r010"}));
}

}  // namespace
}  // namespace klarvesta
