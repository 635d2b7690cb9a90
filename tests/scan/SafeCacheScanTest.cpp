/*
 * Checks Scanner::scanSafeCaches. Fixed tool caches come back in table order, selected, at safe
 * tier and recreated after delete; each is skipped when it measures zero or is linked. Entries of
 * Library/Caches whose lower-cased name holds an updater word, and whose allocated size is over 50
 * MiB, follow at caution tier, unselected, in listing order. A missing Caches folder still lets
 * tool caches through, and the home text is standardized before any path is built.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ScanFixtures.h"
#include "scan/Scanner.h"

namespace klarvesta {
namespace {

using testing::ExpectedFinding;
using testing::kMiB;
using testing::makeFolderOfSize;
using testing::TempDir;

// 50 × 1,048,576 = 52,428,800 bytes. An updater entry must be strictly larger than this to be
// found.
constexpr std::int64_t kUpdaterThreshold = 52'428'800;
const std::string kUpdaterSubtitle =
    "Possible updater cache identified by its name. Inspect its contents before removal; close the associated app "
    "first.";

// Updater findings are unselected but recreated after delete, at caution tier, with the path built
// under Library/Caches.
ExpectedFinding updaterFinding(const TempDir& home, const std::string& name, std::int64_t size) {
    return {name,   home / ("Library/Caches/" + name), size, CleanupCategory::safeCaches, SafetyTier::caution,
            FindingKind::cache, kUpdaterSubtitle, false, true};
}

// Tried with no Caches folder and again with an empty one; both give nothing.
TEST(SafeCacheScan, HomeWithoutLocationsGivesNothing) {
    TempDir home;
    EXPECT_TRUE(Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read()).empty());
    testing::makeDirs(home / "Library/Caches");
    EXPECT_TRUE(Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read()).empty());
}

// Created pip first, yet the result is VS Code, Google CRX, then pip, so only the table fixes the
// order.
TEST(SafeCacheScan, ToolCachesComeInTableOrderSelectedAndRecreated) {
    TempDir home;
    makeFolderOfSize(home / "Library/Caches/pip", 3 * kMiB);
    makeFolderOfSize(home / "Library/Application Support/Google/GoogleUpdater/crx_cache", 2 * kMiB);
    makeFolderOfSize(home / "Library/Application Support/Code/CachedExtensionVSIXs", 1 * kMiB);

    auto items = Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read());

    ASSERT_EQ(items.size(), 3u);  // pip is a tool cache only: its name holds no updater word
    auto tool = [&](std::string name, std::string suffix, std::int64_t size, std::string subtitle) {
        return ExpectedFinding{name, home.path() + suffix, size, CleanupCategory::safeCaches, SafetyTier::safe,
                               FindingKind::cache, subtitle, true, true};
    };
    testing::expectFinding(items[0], tool("VS Code Extension Packages",
                                          "/Library/Application Support/Code/CachedExtensionVSIXs", 1 * kMiB,
                                          "Cached installer packages of already-installed VS Code extensions."));
    testing::expectFinding(items[1],
                           tool("Google CRX Download Cache",
                                "/Library/Application Support/Google/GoogleUpdater/crx_cache", 2 * kMiB,
                                "Downloaded Chrome extension update packages staged by GoogleUpdater."));
    testing::expectFinding(items[2], tool("Python Pip Wheel Cache", "/Library/Caches/pip", 3 * kMiB,
                                          "Cached Python binary wheel archives and source tarballs."));
    // Two findings from one scan get distinct ids.
    EXPECT_NE(items[0].id, items[1].id);
}

// The Google folder is a link to 8 MiB and is skipped, and the empty VS Code folder is skipped
// too. pip keeps its full 10 MiB.
TEST(SafeCacheScan, ToolCacheMeasuringZeroOrLinkedIsSkipped) {
    TempDir home;
    testing::makeDirs(home / "Library/Application Support/Code/CachedExtensionVSIXs");  // empty: 0 bytes
    makeFolderOfSize(home / "elsewhere/big", 8 * kMiB);
    testing::makeSymlink(home / "elsewhere/big", home / "Library/Application Support/Google/GoogleUpdater/crx_cache");
    makeFolderOfSize(home / "Library/Caches/pip", 10 * kMiB);

    auto items = Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read());

    ASSERT_EQ(testing::namesOf(items), std::vector<std::string>{"Python Pip Wheel Cache"});
    EXPECT_EQ(items[0].size, 10 * kMiB);
}

TEST(SafeCacheScan, UpdaterCacheMustBeLargerThanFiftyMebibytes) {
    struct Case {
        std::int64_t bytes;
        bool found;
    };
    // Exactly 52,428,800 bytes is not found, while one extra 4096-byte block is enough. The
    // comparison is strictly greater than.
    for (const Case& c : {Case{kUpdaterThreshold - 4096, false}, Case{kUpdaterThreshold, false},
                          Case{kUpdaterThreshold + 4096, true}, Case{60 * kMiB, true}}) {
        SCOPED_TRACE(c.bytes);
        TempDir home;
        makeFolderOfSize(home / "Library/Caches/com.example.ShipIt", c.bytes);
        auto items = Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read());
        ASSERT_EQ(items.size(), c.found ? 1u : 0u);
        if (c.found) testing::expectFinding(items[0], updaterFinding(home, "com.example.ShipIt", c.bytes));
    }
}

// A plain file in Library/Caches counts as an entry too. Its expected size is read back from the
// file system, because the block size decides how far it rounds up.
TEST(SafeCacheScan, UpdaterCacheOneByteAboveThresholdIsFound) {
    TempDir home;
    // One byte over the threshold allocates one more block.
    testing::makeAllocatedFile(home / "Library/Caches/app.updater.log", kUpdaterThreshold + 1);
    auto items = Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read());
    ASSERT_EQ(items.size(), 1u);
    testing::expectFinding(items[0], updaterFinding(home, "app.updater.log", testing::allocatedBytes(
                                                                              home / "Library/Caches/app.updater.log")));
}

TEST(SafeCacheScan, UpdaterNameWordsMatchTheLowerCasedName) {
    // Matching ignores case, so "UPDATER" is found. The spelling must still fit: "update" alone,
    // "updates" and "Ship It" are not found.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"com.example.ShipIt", true},  {"Foo.Update.cache", true},  {"my-updater", true},
        {".updater-temp", true},       {"UPDATER", true},           {"\xff\xfe-Updater", true},
        {"SoftwareUpdate", false},     {"shipping", false},         {"update", false},
        {"com.example-updates", false}, {"Ship It", false},
    };
    TempDir home;
    std::vector<std::string> expected;
    // Every entry is over the threshold, so only its name decides whether it is found.
    for (const auto& [name, matches] : cases) {
        makeFolderOfSize(home / ("Library/Caches/" + name), kUpdaterThreshold + 4096);
        if (matches) expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());  // the listing order of the cache folder

    auto items = Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read());

    EXPECT_EQ(testing::namesOf(items), expected);
}

// Even at 60 MiB, an entry that is a link is not measured and gives no finding.
TEST(SafeCacheScan, LinkedUpdaterEntryGivesNothing) {
    TempDir home;
    makeFolderOfSize(home / "big", 60 * kMiB);
    testing::makeSymlink(home / "big", home / "Library/Caches/com.example.ShipIt");
    EXPECT_TRUE(Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read()).empty());
}

TEST(SafeCacheScan, MissingCacheFolderStillReturnsToolCaches) {
    TempDir home;
    makeFolderOfSize(home / "Library/Application Support/Code/CachedExtensionVSIXs", kMiB);
    auto items = Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read());
    EXPECT_EQ(testing::namesOf(items), std::vector<std::string>{"VS Code Extension Packages"});
}

// "/./Library/../" resolves back to home itself. The paths must still equal plain home joins, and
// the updater entry must get a snapshot.
TEST(SafeCacheScan, PathsAreStandardizedWhateverTheHomeText) {
    TempDir home;
    makeFolderOfSize(home / "Library/Caches/pip", kMiB);
    makeFolderOfSize(home / "Library/Caches/x.updater", 51 * kMiB);

    auto items = Scanner::shared().scanSafeCaches(home.path() + "/./Library/../", fs::MountTable::read());

    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].path, home / "Library/Caches/pip");
    EXPECT_EQ(items[1].path, home / "Library/Caches/x.updater");
    EXPECT_TRUE(items[1].snapshot.has_value());
}

}  // namespace
}  // namespace klarvesta
