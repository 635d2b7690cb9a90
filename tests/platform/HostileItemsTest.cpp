// Readers and walks meeting what a user's tree may hold: a FIFO or a link under a file's name,
// and another file system mounted inside a walked folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/MountTable.h"
#include "platform/Walk.h"
#include "support/BlockedFifoWriter.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

TEST(Readers, NeverOpenAFifoEvenThroughALink) {
    TempDir dir;
    testing::makeDirs(dir / "pipes");
    // The writer is expected to stay blocked until some reader opens the FIFO. stillBlocked after
    // each call therefore shows that the reader never opened the FIFO, directly or through the
    // link.
    testing::BlockedFifoWriter writer(dir / "pipes/fifo");
    testing::makeSymlink(dir / "pipes/fifo", dir / "link-to-fifo");
    struct Case {
        std::string label;
        std::function<std::optional<std::string>()> read;
    };
    const Case cases[] = {
        {"readSmallRegularFile", [&] { return fs::readSmallRegularFile(dir / "pipes/fifo", 1000); }},
        {"readFile", [&] { return fs::readFile(dir / "pipes/fifo", 1000); }},
        {"readFile through a link", [&] { return fs::readFile(dir / "link-to-fifo", 1000); }},
        {"readSmallRegularFile of a link", [&] { return fs::readSmallRegularFile(dir / "link-to-fifo", 1000); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(), std::nullopt) << c.label;
        EXPECT_TRUE(writer.stillBlocked()) << c.label << " opened the FIFO and released its writer";
    }
}

TEST(Readers, ReadRegularFilesAndFollowLinksOnlyWhereAllowed) {
    TempDir dir;
    testing::writeFile(dir / "plain.json", "{}");
    testing::makeSymlink(dir / "plain.json", dir / "link.json");
    EXPECT_EQ(fs::readSmallRegularFile(dir / "plain.json", 100), "{}");
    EXPECT_EQ(fs::readFile(dir / "link.json", 100), "{}");
    // readFile follows the link, while readSmallRegularFile refuses the same link.
    EXPECT_EQ(fs::readSmallRegularFile(dir / "link.json", 100), std::nullopt);
    // /dev/null is not a regular file and is refused even though it reads as empty.
    EXPECT_EQ(fs::readSmallRegularFile("/dev/null", 100), std::nullopt);
}

TEST(MountTable, DecodesEscapedMountPointsAndFindsThoseInsideAFolder) {
    // Each line follows the mountinfo layout, whose fifth field is the mount point. The expected
    // list shows its octal escapes decoded to a space, a tab and a backslash.
    const std::string info =
        "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "40 22 8:1 /src /data/with\\040space rw - ext4 /dev/sda1 rw\n"
        "41 22 0:5 / /data/tab\\011and\\134slash rw - tmpfs tmpfs rw\n";
    const auto points = fs::MountTable::fromMountInfo(info).mountPoints();
    EXPECT_EQ(points, (std::vector<std::string>{"/", "/data/with space", "/data/tab\tand\\slash"}));
    // holdsMountPoint is true for a folder that is or contains a mount point. It matches whole
    // path components, so /data/with does not match /data/with space.
    EXPECT_TRUE(fs::holdsMountPoint(points, "/data"));
    EXPECT_TRUE(fs::holdsMountPoint(points, "/data/with space"));
    EXPECT_FALSE(fs::holdsMountPoint(points, "/data/with"));
    EXPECT_FALSE(fs::holdsMountPoint(points, "/elsewhere"));
    // The table read from the running system must parse completely and list /proc.
    const fs::MountTable real = fs::MountTable::read();
    ASSERT_TRUE(real.isComplete());
    EXPECT_NE(std::find(real.mountPoints().begin(), real.mountPoints().end(), "/proc"), real.mountPoints().end());
}

TEST(Walk, NeverEntersAFolderMountedInsideTheRoot) {
    TempDir dir;
    testing::writeFile(dir / "root/own.txt", "own");
    testing::makeDirs(dir / "root/mounted");
    testing::writeFile(dir / "elsewhere/foreign.txt", "foreign");
    testing::writeFile(dir / "elsewhere/deeper/more.txt", "foreign");

    // The lambda returns an empty text when every check holds and a description of the first
    // failure otherwise.
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        if (auto error = testing::bindMount(dir / "elsewhere", dir / "root/mounted"); !error.empty()) return error;
        std::vector<std::string> seen;
        bool mountReported = false;
        fs::walk(
            dir / "root", fs::WalkOptions{},
            [&](const fs::WalkEntry& entry) {
                seen.push_back(entry.name);
                // The mount point must be reported with isMountPoint set and with no info.
                if (entry.name == "mounted") mountReported = entry.isMountPoint && !entry.info;
                return fs::WalkAction::proceed;
            },
            nullptr);
        // Only mounted and own.txt may appear. foreign.txt or deeper would mean the walk crossed
        // into the bound folder.
        if (seen != std::vector<std::string>{"mounted", "own.txt"}) {
            std::string list;
            for (const auto& name : seen) list += name + " ";
            return "walk reported: " + list;
        }
        return mountReported ? "" : "the mount point was not reported as one";
    });
}

}  // namespace
}  // namespace klarvesta
