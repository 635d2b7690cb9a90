// The removal records: what they keep and for how long, how many of the longest they hold,
// and that a damaged file, or a folder or file that is not only this user's, gives no record
// and no crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/RemovalRecords.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using fs::RemovalRecords;
using fs::StagingRecord;
using testing::TempDir;

StagingRecord sample(const std::string& path, std::uint64_t inode, bool birthTime = true) {
    return {{2049, inode, birthTime, birthTime ? 1'700'000'000 : 0, birthTime ? 123'456'789u : 0u}, path};
}

// An absolute path of exactly `bytes` bytes, told apart from others by `tag`.
std::string pathOf(std::size_t bytes, const std::string& tag) {
    std::string path;
    while (path.size() + 101 < bytes) path += "/" + std::string(100, 'p');
    path += "/" + tag;
    return path + std::string(bytes - path.size(), 'x');
}

class RemovalRecordsTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string folder = dir / "state/klarvesta";
    const std::string file = folder + "/private-folders";
    RemovalRecords records{folder};
};

TEST_F(RemovalRecordsTest, KeepsWhatIsAddedUntilItIsDropped) {
    const std::vector<StagingRecord> added = {
        sample("/data/.klarvesta-removing-cache-0123456789abcdef", 11),
        sample("/data/a name with spaces,\nlines and \xff bytes", 12, false),
        sample("/data/third", 13),
    };
    for (const auto& record : added) ASSERT_TRUE(records.add(record)) << record.path;

    EXPECT_EQ(RemovalRecords(folder).list(), added);
    EXPECT_TRUE(records.drop(added[1]));
    EXPECT_EQ(records.list(), (std::vector<StagingRecord>{added[0], added[2]}));
    EXPECT_TRUE(records.drop(added[1]));  // already gone
    EXPECT_TRUE(RemovalRecords(dir / "never-made").drop(added[0]));
    // Only this user may read or write them.
    EXPECT_EQ(fs::itemInfo(folder)->mode & 07777, 0700u);
    EXPECT_EQ(fs::itemInfo(file)->mode & 07777, 0600u);
}

TEST_F(RemovalRecordsTest, TheLongestListOfTheLongestPathsReadsBack) {
    std::vector<StagingRecord> added;
    for (std::size_t i = 0; i < RemovalRecords::kMaxRecords; ++i) {
        added.push_back(sample(pathOf(RemovalRecords::kMaxPathBytes, std::to_string(i)), i));
        ASSERT_TRUE(records.add(added.back())) << i;
    }
    EXPECT_EQ(records.list(), added);

    // One more forgets the oldest.
    added.push_back(sample(pathOf(RemovalRecords::kMaxPathBytes, "newest"), 1000));
    ASSERT_TRUE(records.add(added.back()));
    added.erase(added.begin());
    EXPECT_EQ(records.list(), added);

    // A longer path is not recorded, nor is a path that is not absolute and standardized.
    for (const std::string& path : {pathOf(RemovalRecords::kMaxPathBytes + 1, "long"), std::string("relative/x"),
                                    std::string("/data/../x"), std::string("/data/a\0b", 9)})
        EXPECT_FALSE(records.add(sample(path, 2000))) << path.size();
    EXPECT_EQ(records.list(), added);
}

TEST_F(RemovalRecordsTest, ManyRemovalsKeepTheFileSmall) {
    const StagingRecord standing = sample("/data/.klarvesta-removing-cache-standing", 1);
    ASSERT_TRUE(records.add(standing));
    const std::int64_t line = fs::itemInfo(file)->logicalSize;
    for (std::uint64_t i = 0; i < 4 * RemovalRecords::kMaxRecords; ++i) {
        const StagingRecord passing = sample("/data/.klarvesta-removing-cache-" + std::to_string(i), 100 + i);
        ASSERT_TRUE(records.add(passing)) << i;
        ASSERT_TRUE(records.drop(passing)) << i;
    }
    EXPECT_EQ(records.list(), std::vector<StagingRecord>{standing});
    // Forgotten records are written out once they are as many again as the records kept.
    EXPECT_LE(fs::itemInfo(file)->logicalSize, (2 * static_cast<std::int64_t>(RemovalRecords::kMaxRecords) + 1) * line);
}

TEST_F(RemovalRecordsTest, ADamagedFileGivesOnlyItsWholeRecordsAndTakesNewOnes) {
    const StagingRecord whole = sample("/data/whole", 7);
    ASSERT_TRUE(records.add(whole));
    const std::string good = *fs::readFile(file, 4096);
    const std::string damaged[] = {
        "garbage\n",
        "+ 1 2 - 2F64\n",                     // upper-case digits
        "+ 1 2 - 2f6\n",                      // an odd number of digits
        "+ 1 2 - 6461\n",                     // relative
        "+ 1 2 - 2f612f2e2e2f62\n",           // "/a/../b"
        "+ 1 2 - 2f6100\n",                   // a zero byte
        "* 1 2 - 2f61\n",                     // no such state
        "+ -1 2 - 2f61\n",                    // a negative device
        "+ 1 2 3.1000000000 2f61\n",          // nanoseconds out of range
        "+ 1 2 3 2f61\n",                     // a birth time without its nanoseconds
        "+ 1 2 - 2f61 extra\n",               // one field too many
        "+ 99999999999999999999999 2 - 2f61\n",  // out of range
        std::string("+ 1 2 - 2f61\0\n", 14),
        "+ 1 2 - 2f61\n",                     // whole again: "/a"
        std::string(3'000'000, 'x'),          // larger than any file of records, without a line end
    };
    std::string text = good;
    for (const std::string& line : damaged) text += line;
    testing::writeFile(file, text);
    ::chmod(file.c_str(), 0600);

    const StagingRecord slash{{1, 2, false, 0, 0}, "/a"};
    EXPECT_EQ(records.list(), (std::vector<StagingRecord>{whole, slash}));

    const StagingRecord added = sample("/data/added", 8);
    ASSERT_TRUE(records.add(added));
    EXPECT_EQ(records.list(), (std::vector<StagingRecord>{whole, slash, added}));
    EXPECT_LT(fs::itemInfo(file)->logicalSize, 4096);
    // Bytes that are no text at all give nothing, and take a record.
    testing::writeFile(file, std::string("\x00\xff\n\n \n+\n", 8));
    EXPECT_EQ(records.list(), std::vector<StagingRecord>{});
    ASSERT_TRUE(records.add(added));
    EXPECT_EQ(records.list(), std::vector<StagingRecord>{added});
}

// The way to the records folder is the user's own setting: a home folder under a linked
// folder (a linked /home) serves.
TEST_F(RemovalRecordsTest, AStateFolderReachedThroughALinkServes) {
    testing::makeDirs(dir / "real-home/.local/state");
    testing::makeSymlink(dir / "real-home", dir / "home");
    const RemovalRecords linked(dir / "home/.local/state/klarvesta");
    const StagingRecord record = sample("/data/x", 1);

    ASSERT_TRUE(linked.add(record));
    EXPECT_EQ(RemovalRecords(dir / "real-home/.local/state/klarvesta").list(), std::vector<StagingRecord>{record});
    EXPECT_TRUE(linked.drop(record));
    EXPECT_EQ(linked.list(), std::vector<StagingRecord>{});
}

// What another user may write to, or a link, is no place of this user's records: it gives none
// and takes none.
TEST_F(RemovalRecordsTest, AFolderOrFileOthersMayWriteToOrALinkHoldsNoRecords) {
    const StagingRecord kept = sample("/data/kept", 1);
    const std::string elsewhere = dir / "elsewhere/klarvesta";
    ASSERT_TRUE(RemovalRecords(elsewhere).add(kept));
    const struct {
        const char* label;
        std::function<void()> arrange;
    } cases[] = {
        {"a folder others may write to", [&] { testing::setMode(folder, 0777); }},
        {"a folder its group may write to", [&] { testing::setMode(folder, 0770); }},
        {"a file others may write to", [&] { testing::setMode(file, 0666); }},
        {"a link to a folder of records",
         [&] {
             std::filesystem::remove_all(folder);
             testing::makeSymlink(elsewhere, folder);
         }},
        {"a link to a file of records",
         [&] {
             std::filesystem::remove(file);
             testing::makeSymlink(elsewhere + "/private-folders", file);
         }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(records.add(kept)) << c.label;
        c.arrange();

        EXPECT_EQ(records.list(), std::vector<StagingRecord>{}) << c.label;
        EXPECT_FALSE(records.add(sample("/data/new", 2))) << c.label;
        EXPECT_FALSE(records.drop(kept)) << c.label;
        EXPECT_EQ(RemovalRecords(elsewhere).list(), std::vector<StagingRecord>{kept}) << c.label;
    }
}

}  // namespace
}  // namespace klarvesta
