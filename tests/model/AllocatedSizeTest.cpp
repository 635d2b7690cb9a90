/*
 * Pins how allocatedSize measures disk usage. It returns a StorageMeasurement of a byte count plus
 * a completeness flag, and it sums the allocated blocks of regular files rather than their logical
 * lengths. Expected values come from the fixture's allocatedBytes on each file, so the tests hold
 * for any block size. Links are never followed, and items that are neither file nor folder add
 * nothing. Unreadable folders make the result incomplete while the bytes that could be read still
 * count. The Unprivileged tests need a non-root user, because root ignores the permission bits
 * they set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/AllocatedSize.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::allocatedBytes;
using testing::makeAllocatedFile;
using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;

// A missing path or an empty string gives zero with complete false. An existing empty folder gives
// zero with complete true, so callers can tell "nothing there" from "nothing measured".
TEST(AllocatedSize, MissingPathIsZeroAndIncompleteEmptyFolderIsZeroAndComplete) {
    TempDir dir;
    makeDirs(dir / "empty");
    EXPECT_EQ(allocatedSize(dir / "missing"), (StorageMeasurement{0, false}));
    EXPECT_EQ(allocatedSize(""), (StorageMeasurement{0, false}));
    EXPECT_EQ(allocatedSize(dir / "empty"), (StorageMeasurement{0, true}));
}

// Allocation is counted in whole blocks, so it is at least the 100,000 bytes written.
TEST(AllocatedSize, ARegularFileCountsItsAllocatedBlocks) {
    TempDir dir;
    makeAllocatedFile(dir / "file.bin", 100'000);
    EXPECT_EQ(allocatedSize(dir / "file.bin"), (StorageMeasurement{allocatedBytes(dir / "file.bin"), true}));
    EXPECT_GE(allocatedBytes(dir / "file.bin"), 100'000);
}

// truncate to 1,000,000,000 bytes extends the file with a hole. The ASSERT stops the test if the
// file system allocated that hole. The measurement must then be 0 bytes, not the logical length.
TEST(AllocatedSize, ASparseFileCountsOnlyTheBlocksItOccupies) {
    TempDir dir;
    testing::writeFile(dir / "disk.img", "");
    ASSERT_EQ(::truncate((dir / "disk.img").c_str(), 1'000'000'000), 0);
    ASSERT_EQ(allocatedBytes(dir / "disk.img"), 0) << "the file system did not keep the file sparse";
    EXPECT_EQ(allocatedSize(dir / "disk.img"), (StorageMeasurement{0, true}));
}

// The tree holds a hidden file, a bundle-style folder, a name with non-UTF-8 bytes, a zero-length
// file, a FIFO and a hard link to a.bin.
TEST(AllocatedSize, AFolderSumsEveryRegularFileIncludingHiddenFilesAndBundles) {
    TempDir dir;
    makeAllocatedFile(dir / "tree/a.bin", 10'000);
    makeAllocatedFile(dir / "tree/.hidden", 20'000);
    makeAllocatedFile(dir / "tree/Tool.app/Contents/MacOS/Tool", 30'000);
    makeAllocatedFile(dir / "tree/deep/er/\xff\xfe-not-utf8", 40'000);
    makeAllocatedFile(dir / "tree/zero", 0);
    ASSERT_EQ(::mkfifo((dir / "tree/pipe").c_str(), 0644), 0);
    ASSERT_EQ(::link((dir / "tree/a.bin").c_str(), (dir / "tree/hardlink").c_str()), 0);

    // a.bin is counted twice because the hard link gives the same blocks a second path.
    const std::int64_t expected = 2 * allocatedBytes(dir / "tree/a.bin") + allocatedBytes(dir / "tree/.hidden") +
                                  allocatedBytes(dir / "tree/Tool.app/Contents/MacOS/Tool") +
                                  allocatedBytes(dir / "tree/deep/er/\xff\xfe-not-utf8");
    // Hard links count once per path; folders, the FIFO and the empty file add nothing.
    EXPECT_EQ(allocatedSize(dir / "tree"), (StorageMeasurement{expected, true}));
    // Measuring the bundle directly gives just its one executable, so bundles are walked like
    // plain folders.
    EXPECT_EQ(allocatedSize(dir / "tree/Tool.app"),
              (StorageMeasurement{allocatedBytes(dir / "tree/Tool.app/Contents/MacOS/Tool"), true}));
}

// Inside the tree sit links to a folder, to a file, to an ancestor (a loop) and to nothing. A
// further link outside the tree is used as a starting path.
TEST(AllocatedSize, LinksAreNeverFollowed) {
    TempDir dir;
    makeAllocatedFile(dir / "large/blob", 1'000'000);
    makeAllocatedFile(dir / "tree/own", 10'000);
    makeSymlink(dir / "large", dir / "tree/toLarge");
    makeSymlink(dir / "large/blob", dir / "tree/toBlob");
    makeSymlink(dir / "tree", dir / "tree/loop");
    makeSymlink(dir / "nowhere", dir / "tree/dangling");
    makeSymlink(dir / "large", dir / "topLink");

    // A link at the top: nothing, incomplete. Links inside: nothing, and the walk does not enter them.
    EXPECT_EQ(allocatedSize(dir / "topLink"), (StorageMeasurement{0, false}));
    // A trailing slash normally makes path resolution follow the link to its folder, yet the
    // result must still be zero and incomplete.
    EXPECT_EQ(allocatedSize(dir / "topLink/"), (StorageMeasurement{0, false}));
    EXPECT_EQ(allocatedSize(dir / "tree/toBlob"), (StorageMeasurement{0, false}));
    // Only tree/own counts. Neither the 1,000,000-byte blob reached through two links nor the loop
    // back to tree adds anything, and the walk stays complete.
    EXPECT_EQ(allocatedSize(dir / "tree"), (StorageMeasurement{allocatedBytes(dir / "tree/own"), true}));
}

TEST(AllocatedSize, AnItemThatIsNeitherFileNorFolderIsZeroAndIncomplete) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(allocatedSize(dir / "pipe"), (StorageMeasurement{0, false}));
}

// 300 nested levels check that depth neither stops nor fails the walk. Both the deep leaf and a
// shallow file must be summed, with complete true.
TEST(AllocatedSize, AVeryDeepTreeIsMeasuredCompletely) {
    TempDir dir;
    std::string deep = dir / "tree";
    for (int level = 0; level < 300; ++level) deep += "/d";
    makeAllocatedFile(deep + "/leaf", 10'000);
    makeAllocatedFile(dir / "tree/d/top", 10'000);
    const std::int64_t expected = allocatedBytes(deep + "/leaf") + allocatedBytes(dir / "tree/d/top");
    EXPECT_EQ(allocatedSize(dir / "tree"), (StorageMeasurement{expected, true}));
}

// 2000 files of 1 to 2000 bytes each (i % 5000 never wraps here). Each file's own allocated size
// is added, so no entry may be dropped or counted twice.
TEST(AllocatedSize, AWideFolderIsSummedExactly) {
    TempDir dir;
    std::int64_t expected = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string file = dir / ("wide/f" + std::to_string(i));
        makeAllocatedFile(file, 1 + i % 5000);
        expected += allocatedBytes(file);
    }
    EXPECT_EQ(allocatedSize(dir / "wide"), (StorageMeasurement{expected, true}));
}

// Bytes outside the locked folder (readable/a, b and z-after/c) must all count even after the
// failure. Only the 900,000 bytes inside the locked folder are missing, and complete is false.
TEST(UnprivilegedAllocatedSize, AnUnreadableSubfolderMakesTheResultIncompleteButReadableBytesCount) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    makeAllocatedFile(dir / "tree/readable/a", 50'000);
    makeAllocatedFile(dir / "tree/b", 20'000);
    makeAllocatedFile(dir / "tree/locked/hidden-from-us", 900'000);
    makeAllocatedFile(dir / "tree/z-after/c", 30'000);
    const std::int64_t readable =
        allocatedBytes(dir / "tree/readable/a") + allocatedBytes(dir / "tree/b") + allocatedBytes(dir / "tree/z-after/c");
    testing::setMode(dir / "tree/locked", 0);

    EXPECT_EQ(allocatedSize(dir / "tree"), (StorageMeasurement{readable, false}));
    // Starting at the unreadable folder itself gives zero and incomplete.
    EXPECT_EQ(allocatedSize(dir / "tree/locked"), (StorageMeasurement{0, false}));
}

// Measuring reads metadata, not contents. A file with mode 0 inside a readable folder still
// counts, and the result stays complete.
TEST(UnprivilegedAllocatedSize, AnUnreadableFileIsStillMeasured) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    makeAllocatedFile(dir / "tree/secret", 40'000);
    testing::setMode(dir / "tree/secret", 0);
    EXPECT_EQ(allocatedSize(dir / "tree"), (StorageMeasurement{allocatedBytes(dir / "tree/secret"), true}));
}

}  // namespace
}  // namespace klarvesta
