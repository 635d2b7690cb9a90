/*
 * Builds temporary home folders with Library/Containers entries and runs scanLargeApplicationData
 * over them. The tests check the size threshold, which entry names are held back exactly by case,
 * that hidden names and links are skipped, and how findings are grouped and ordered. Containers
 * without a usable Application Support folder are shown to contribute nothing.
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

// 104,857,600 is 100 times 1,048,576, one hundred mebibytes; kLarge adds one 4,096-byte block
// above it.
constexpr std::int64_t kThreshold = 104'857'600;
constexpr std::int64_t kLarge = kThreshold + 4096;

std::string support(const std::string& container, const std::string& entry) {
    return "Library/Containers/" + container + "/Data/Library/Application Support/" + entry;
}

TEST(ApplicationDataScan, HomeWithoutContainersGivesNothing) {
    TempDir home;
    EXPECT_TRUE(Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read()).empty());
}

TEST(ApplicationDataScan, EntryMustBeLargerThanOneHundredMebibytes) {
    struct Case {
        std::int64_t bytes;
        bool found;
    };
    // An entry of exactly the threshold is not offered while one block more is, so the comparison
    // is strictly greater than.
    for (const Case& c : {Case{kThreshold, false}, Case{kThreshold + 4096, true}}) {
        SCOPED_TRACE(c.bytes);
        TempDir home;
        makeFolderOfSize(home / support("com.example.editor", "Projects"), c.bytes);

        auto items = Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read());

        ASSERT_EQ(items.size(), c.found ? 1u : 0u);
        if (!c.found) continue;
        testing::expectFinding(
            items[0],
            ExpectedFinding{"com.example.editor: Projects", home / support("com.example.editor", "Projects"), c.bytes,
                            CleanupCategory::containerResidue, SafetyTier::caution, FindingKind::applicationData,
                            "Application data larger than 100 MB. May contain documents, databases, settings, or "
                            "extracted files. Its purpose has not been verified; inspect before removal.",
                            false, false});
    }
}

TEST(ApplicationDataScan, OneByteAboveThresholdIsFound) {
    TempDir home;
    const std::string file = home / support("com.example.editor", "library.db");
    // The file's length is one byte past the threshold, but the finding's size must equal the
    // allocated bytes, so the scan counts allocation rather than length.
    testing::makeAllocatedFile(file, kThreshold + 1);  // allocates one more block
    auto items = Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].size, testing::allocatedBytes(file));
}

// Only the exact names AddressBook, SyncServices and iCloud are held back; the same words in any
// other case are offered like ordinary entries.
TEST(ApplicationDataScan, ProtectedEntriesAreMatchedExactly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"AddressBook", false}, {"SyncServices", false}, {"iCloud", false},
        {"addressbook", true},  {"syncservices", true},  {"ICLOUD", true},
    };
    TempDir home;
    std::vector<std::string> expected;
    for (const auto& [entry, offered] : cases) {
        makeFolderOfSize(home / support("com.example.mail", entry), kLarge);
        if (offered) expected.push_back("com.example.mail: " + entry);
    }
    // The expected names are sorted because findings within one container come in name order, as
    // the grouping test below also shows.
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(testing::namesOf(Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read())), expected);
}

// A container or entry whose name starts with a dot is not offered, and a link to a large folder
// is not followed, so nothing at all is found.
TEST(ApplicationDataScan, HiddenContainersEntriesAndLinksAreSkipped) {
    TempDir home;
    makeFolderOfSize(home / support(".com.example.hidden", "Projects"), kLarge);
    makeFolderOfSize(home / support("com.example.editor", ".cache"), kLarge);
    makeFolderOfSize(home / "elsewhere", kLarge);
    testing::makeSymlink(home / "elsewhere", home / support("com.example.editor", "Linked"));

    EXPECT_TRUE(Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read()).empty());
}

TEST(ApplicationDataScan, FindingsAreGroupedByContainerInListingOrder) {
    TempDir home;
    // A container with no support folder, or with a file in its place, gives nothing and does not
    // stop the scan of later containers.
    testing::makeDirs(home / "Library/Containers/com.example.aaa-empty/Data");  // no support folder
    testing::writeFile(home / "Library/Containers/com.example.bbb-file/Data/Library/Application Support",
                       "not a folder");
    makeFolderOfSize(home / support("com.example.ccc", "Zeta"), kLarge);
    makeFolderOfSize(home / support("com.example.ccc", "Alpha"), kLarge);
    makeFolderOfSize(home / support("com.example.ddd", "Media"), kLarge);

    auto items = Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read());

    // Findings come container by container, and within ccc Alpha precedes Zeta even though Zeta
    // was made first.
    EXPECT_EQ(testing::namesOf(items),
              (std::vector<std::string>{"com.example.ccc: Alpha", "com.example.ccc: Zeta", "com.example.ddd: Media"}));
}

}  // namespace
}  // namespace klarvesta
