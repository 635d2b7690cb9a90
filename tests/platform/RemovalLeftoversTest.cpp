// Finishing the staging folders that stopped permanent removals left: only a folder that this
// user's removal records name, with the identity recorded, and that no removal uses now;
// everything else beside it is left as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/RemovalLeftovers.h"
#include "platform/RemovalRecords.h"
#include "platform/RemovalStaging.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using testing::TempDir;

constexpr const char* kDigits = "0123456789abcdef";

std::string staging(const std::string& itemName) { return ".klarvesta-removing-" + itemName + "-" + kDigits; }

// A staging folder as a stopped removal leaves it: mode 0700, holding what is left of `item`.
void makeLeftover(const std::string& folder, const std::string& itemName, unsigned mode = 0700) {
    const std::string path = folder + "/" + staging(itemName);
    testing::writeFile(path + "/" + itemName + "/sub/left.txt", "left");
    testing::writeFile(path + "/" + itemName + "/also.txt", "also left");
    testing::setMode(path, mode);
}

// The record a removal makes of the folder at `path`.
fs::StagingRecord recordOf(const std::string& path) {
    fs::Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const auto identity = fs::identityOf(folder.get());
    EXPECT_TRUE(identity) << path;
    return {identity.value_or(fs::FolderIdentity{}), path};
}

// Records the folder at `path` as a removal of this user records its staging folder.
fs::StagingRecord record(const std::string& path) {
    fs::StagingRecord made = recordOf(path);
    EXPECT_TRUE(fs::RemovalRecords::ofThisUser().add(made)) << path;
    return made;
}

bool isRecorded(const fs::StagingRecord& record) {
    for (const auto& listed : fs::RemovalRecords::ofThisUser().list())
        if (listed == record) return true;
    return false;
}

std::string failuresOf(const fs::LeftoverSweep& sweep) {
    std::string text;
    for (const auto& failure : sweep.failures) text += failure.text + "\n";
    return text;
}

// A fixture home, whose state folder holds the removal records.
class RemovalLeftovers : public ::testing::Test {
protected:
    void SetUp() override {
        testing::makeDirs(dir / "home");
        locations::setHome(dir / "home");
    }
    void TearDown() override { locations::setHome(""); }

    TempDir dir;
    const std::string data = dir / "data";
};

TEST(StagingFolderName, SaysWhatItHoldsAndFitsAFolderName) {
    const std::regex shape(R"(\.klarvesta-removing-(.+)-[0-9a-f]{16})");
    std::smatch parts;
    const std::string name = fs::RemovalStaging::nameFor("cache");
    ASSERT_TRUE(std::regex_match(name, parts, shape)) << name;
    EXPECT_EQ(parts[1], "cache");
    EXPECT_NE(fs::RemovalStaging::nameFor("cache"), name);
    // A long item name is shortened to fit, never in the middle of a UTF-8 sequence.
    std::string accented;
    for (int i = 0; i < 120; ++i) accented += "\xC3\xA9";  // "é", two bytes each
    for (const std::string& item : {std::string(NAME_MAX, 'x'), accented}) {
        const std::string made = fs::RemovalStaging::nameFor(item);
        EXPECT_LE(made.size(), static_cast<std::size_t>(NAME_MAX)) << item.size();
        ASSERT_TRUE(std::regex_match(made, parts, shape)) << item.size();
        EXPECT_TRUE(item.starts_with(parts[1].str())) << item.size();
        EXPECT_EQ(parts[1].str().size() % 2, 0u) << "a UTF-8 sequence was cut: " << parts[1].str().size();
    }
}

TEST_F(RemovalLeftovers, FinishesTheRecordedFoldersAndLeavesEverythingElse) {
    testing::writeFile(dir / "outside/precious.txt", "keep me");
    // Finished, whatever their mode and contents: a folder holding what is left of its item,
    // with a link out of it; an empty one; one made in a setgid folder; one others may enter,
    // holding more than its item.
    makeLeftover(data, "cache");
    testing::makeSymlink(dir / "outside", data + "/" + staging("cache") + "/cache/sub/link");
    testing::makeDirs(data + "/" + staging("empty"));
    makeLeftover(data, "setgid", 02700);
    makeLeftover(data, "open", 0755);
    testing::writeFile(data + "/" + staging("open") + "/second.txt", "b");
    for (const char* name : {"cache", "empty", "setgid", "open"}) record(data + "/" + staging(name));
    // Left alone: a leftover of the right name, mode and contents that no record names; a
    // recorded folder moved away, with a folder of this user of that shape put in its place;
    // a recorded folder replaced by a link to one; a recorded folder in another folder.
    makeLeftover(data, "unrecorded");
    makeLeftover(data, "moved");
    const fs::StagingRecord moved = record(data + "/" + staging("moved"));
    ASSERT_EQ(std::rename((data + "/" + staging("moved")).c_str(), (dir / "moved-away").c_str()), 0);
    makeLeftover(data, "moved");
    makeLeftover(dir / "private", "linked");
    const fs::StagingRecord linked = recordOf(dir / ("private/" + staging("linked")));
    ASSERT_EQ(std::rename((dir / ("private/" + staging("linked"))).c_str(), (dir / "linked-away").c_str()), 0);
    testing::makeSymlink(dir / "linked-away", data + "/" + staging("linked"));
    const fs::StagingRecord linkedHere{linked.identity, data + "/" + staging("linked")};
    ASSERT_TRUE(fs::RemovalRecords::ofThisUser().add(linkedHere));
    makeLeftover(dir / "elsewhere", "cache");
    const fs::StagingRecord elsewhere = record(dir / ("elsewhere/" + staging("cache")));
    testing::writeFile(data + "/neighbour.txt", "a neighbour");
    const std::string kept = testing::treeListing(dir.path(), [](const std::string& relative) {
        for (const char* name : {"cache", "empty", "setgid", "open"})
            if (relative == "data/" + staging(name)) return true;
        return relative == "home";
    });

    const fs::LeftoverSweep result = fs::finishStoppedRemovals(data);

    EXPECT_EQ(result.finished, 4);
    EXPECT_EQ(failuresOf(result), "");
    EXPECT_EQ(testing::treeListing(dir.path(), [](const std::string& relative) { return relative == "home"; }), kept);
    // Records of folders now gone, or whose path names another object, are forgotten.
    EXPECT_EQ(fs::RemovalRecords::ofThisUser().list(), std::vector<fs::StagingRecord>{elsewhere});
    EXPECT_FALSE(isRecorded(moved));
}

// A removal holds an flock on its staging folder while it uses it: a cleanup that finishes
// leftovers meanwhile, whichever folder lock either one holds, leaves it and its record.
TEST_F(RemovalLeftovers, AFolderARemovalUsesIsLeftToIt) {
    makeLeftover(data, "running");
    const fs::StagingRecord running = record(data + "/" + staging("running"));
    const std::string before = testing::treeListing(data);
    {
        fs::Descriptor used(::open(running.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(::flock(used.get(), LOCK_EX | LOCK_NB), 0);

        const fs::LeftoverSweep result = fs::finishStoppedRemovals(data);

        EXPECT_EQ(result.finished, 0);
        EXPECT_EQ(failuresOf(result), "");
        EXPECT_EQ(testing::treeListing(data), before);
        EXPECT_TRUE(isRecorded(running));
    }
    // Once the removal let go (it stopped), the folder is finished.
    EXPECT_EQ(fs::finishStoppedRemovals(data).finished, 1);
    EXPECT_EQ(testing::treeListing(data), "");
}

// A file system mounted inside what is left is never entered; one mounted on the staging
// folder itself is not taken for it.
TEST_F(RemovalLeftovers, AMountInsideOrOnAStagingFolderIsNotEntered) {
    testing::writeFile(dir / "outside/precious.txt", "keep me");
    testing::makeDirs(dir / "private-outside");
    testing::setMode(dir / "private-outside", 0700);
    testing::writeFile(dir / "private-outside/mounted/a.txt", "keep me too");
    makeLeftover(data, "holds");
    makeLeftover(data, "mounted");
    record(data + "/" + staging("holds"));
    record(data + "/" + staging("mounted"));
    const std::string outside = testing::treeListing(dir / "outside");
    const std::string privateOutside = testing::treeListing(dir / "private-outside");

    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        if (auto error = testing::bindMount(dir / "outside", data + "/" + staging("holds") + "/holds/sub"); !error.empty())
            return error;
        if (auto error = testing::bindMount(dir / "private-outside", data + "/" + staging("mounted")); !error.empty())
            return error;
        const fs::LeftoverSweep result = fs::finishStoppedRemovals(data);
        if (result.finished != 0) return "finished " + std::to_string(result.finished) + " of them";
        if (result.failures.size() != 1 || result.failures[0].text.find("mounted") == std::string::npos)
            return "expected one failure for the mount inside, got: " + failuresOf(result);
        return "";
    });
    EXPECT_EQ(testing::treeListing(dir / "outside"), outside);
    EXPECT_EQ(testing::treeListing(dir / "private-outside"), privateOutside);
}

}  // namespace
}  // namespace klarvesta
