/*
 * Tests MountTable built from mountinfo text. A table is complete only when every line ends in a
 * newline and parses whole, and mount points are kept with their escapes decoded.
 * listsMountPointAt compares a standardized, link-resolved path with those points exactly. read
 * loads this process's table, or a file given by path, and any failed read makes the table
 * incomplete.
 */
#include "platform/MountTable.h"

#include <gtest/gtest.h>

#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

// The fields are mount id, parent id, major:minor, root, mount point and options, then optional
// fields. After the - separator come the filesystem type, the source and the super options.
constexpr const char* kRootLine = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";

TEST(MountTable, IsCompleteOnlyWhenEveryLineIsWhole) {
    struct Case {
        const char* label;
        std::string text;
        bool complete;
        std::vector<std::string> points;
    };
    const Case cases[] = {
        {"whole lines", std::string(kRootLine) + "40 22 0:41 / /mnt/a rw master:2 - fuse /dev/fuse rw\n", true,
         {"/", "/mnt/a"}},
        // The last line may have been cut anywhere, even where it still reads as a whole line.
        {"no newline at the end", std::string(kRootLine) + "40 22 0:41 / /mnt/a rw - fuse /dev/fuse rw", false,
         {"/"}},
        {"cut inside the fields", std::string(kRootLine) + "40 22 0:41 / /mnt/a", false, {"/"}},
        {"cut right after the separator", std::string(kRootLine) + "40 22 0:41 / /mnt/a rw -\n", false, {"/"}},
        {"a blank line", std::string(kRootLine) + "\n", false, {"/"}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        const fs::MountTable table = fs::MountTable::fromMountInfo(c.text);
        EXPECT_EQ(table.isComplete(), c.complete) << c.label;
        EXPECT_EQ(table.mountPoints(), c.points) << c.label;
    }
}

TEST(MountTable, ListsAPathAsTheTableWritesItsMountPoints) {
    TempDir dir;
    testing::makeDirs(dir / "real");
    testing::makeSymlink(dir / "real", dir / "link");
    const fs::MountTable table = fs::MountTable::fromMountInfo(
        std::string(kRootLine) + "40 22 0:41 / " + dir.path() + "/real/with\\040space rw - fuse /dev/fuse rw\n");
    ASSERT_TRUE(table.isComplete());
    EXPECT_TRUE(table.listsMountPointAt(dir / "real/with space"));
    EXPECT_TRUE(table.listsMountPointAt(dir / "real/./with space/")) << "standardized first";
    // The link is resolved before comparing, so a point is found through the real folder's name.
    EXPECT_TRUE(table.listsMountPointAt(dir / "link/with space")) << "its folder is reached through a link";
    EXPECT_FALSE(table.listsMountPointAt(dir / "real/with space/inner")) << "below a mount point is not at one";
    EXPECT_FALSE(table.listsMountPointAt(dir / "real")) << "holding a mount point is not being one";
    EXPECT_FALSE(table.listsMountPointAt(dir / "real/with\\040space")) << "compared with the decoded point";
    EXPECT_TRUE(table.listsMountPointAt("/"));
}

TEST(MountTable, ReadsThisProcessTableAndCountsAFailedReadAsIncomplete) {
    const fs::MountTable own = fs::MountTable::read();
    EXPECT_TRUE(own.isComplete());
    EXPECT_TRUE(own.listsMountPointAt("/proc"));

    TempDir dir;
    // The missing path fails to open and the folder fails to read, and both give an incomplete
    // table.
    EXPECT_FALSE(fs::MountTable::read(dir.path()).isComplete()) << "a folder opens, but its read fails";
    EXPECT_FALSE(fs::MountTable::read(dir / "missing").isComplete());
    testing::writeFile(dir / "copy", std::string(kRootLine));
    EXPECT_TRUE(fs::MountTable::read(dir / "copy").isComplete()) << "a whole table read from a file";
}

}  // namespace
}  // namespace klarvesta
