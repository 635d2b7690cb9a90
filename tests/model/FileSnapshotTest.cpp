/*
 * Tests FileSnapshot::capture, which records a path's device, inode and modification time without
 * following links. It gives nothing for links, missing paths and items that cannot be looked up.
 * Two snapshots are equal only when all three fields match. A later capture that differs therefore
 * shows the item was replaced or modified.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/FileSnapshot.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

// The fractional time 1600000000.5 must come back exactly, so sub-second precision is kept. A
// folder can be captured too.
TEST(FileSnapshot, CapturesDeviceInodeAndModificationOfFilesAndFolders) {
    TempDir dir;
    testing::writeFile(dir / "file", "x");
    testing::setModified(dir / "file", 1600000000.5);
    struct stat st {};
    ASSERT_EQ(::lstat((dir / "file").c_str(), &st), 0);

    auto snapshot = FileSnapshot::capture(dir / "file");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(snapshot->inode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_DOUBLE_EQ(snapshot->modified, 1600000000.5);
    EXPECT_EQ(FileSnapshot::capture(dir / "file"), snapshot);
    EXPECT_TRUE(FileSnapshot::capture(dir.path()));
}

// link1 and link2 point at each other, forming a loop that capture must simply report as no
// snapshot. The trailing-slash case matters because path resolution normally follows a link
// written with a trailing slash.
TEST(FileSnapshot, ALinkOrAMissingItemHasNoSnapshot) {
    TempDir dir;
    testing::writeFile(dir / "target", "x");
    testing::makeSymlink(dir / "target", dir / "link");
    testing::makeSymlink(dir / "link2", dir / "link1");
    testing::makeSymlink(dir / "link1", dir / "link2");
    EXPECT_FALSE(FileSnapshot::capture(dir / "link"));
    testing::makeDirs(dir / "folder");
    testing::makeSymlink(dir / "folder", dir / "folderLink");
    EXPECT_FALSE(FileSnapshot::capture(dir / "folderLink/"));  // a trailing slash does not follow it
    EXPECT_FALSE(FileSnapshot::capture(dir / "link1"));
    EXPECT_FALSE(FileSnapshot::capture(dir / "missing"));
    EXPECT_FALSE(FileSnapshot::capture(""));
}

// A one-microsecond change gives a different snapshot while the inode stays the same, so an edit
// in place is detected at that resolution.
TEST(FileSnapshot, AChangedModificationDateGivesADifferentSnapshot) {
    TempDir dir;
    testing::writeFile(dir / "file", "x");
    testing::setModified(dir / "file", 1600000000.0);
    auto before = FileSnapshot::capture(dir / "file");
    testing::setModified(dir / "file", 1600000000.000001);  // a microsecond later
    auto after = FileSnapshot::capture(dir / "file");
    ASSERT_TRUE(before && after);
    EXPECT_NE(*before, *after);
    EXPECT_EQ(before->inode, after->inode);
}

TEST(FileSnapshot, EqualityNeedsAllThreeFields) {
    const FileSnapshot base{1, 2, 3.5};
    EXPECT_EQ(base, (FileSnapshot{1, 2, 3.5}));
    EXPECT_NE(base, (FileSnapshot{9, 2, 3.5}));
    EXPECT_NE(base, (FileSnapshot{1, 9, 3.5}));
    EXPECT_NE(base, (FileSnapshot{1, 2, 3.25}));
}

// Without search permission on the parent folder the item cannot be looked up, so capture returns
// nothing.
TEST(UnprivilegedFileSnapshot, AnItemInAnUnsearchableFolderHasNoSnapshot) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    testing::writeFile(dir / "closed/file", "x");
    testing::setMode(dir / "closed", 0);
    EXPECT_FALSE(FileSnapshot::capture(dir / "closed/file"));
}

}  // namespace
}  // namespace klarvesta
