/*
 * Checks that Scanner::shared hands back one object, and that measureSize adds up allocated file
 * bytes under a folder, hidden folders included, while symbolic links, whether inside the tree or
 * given directly, and missing paths add nothing.
 */
#include <gtest/gtest.h>

#include "ScanFixtures.h"
#include "scan/Scanner.h"

namespace klarvesta {
namespace {

using testing::kMiB;
using testing::TempDir;

TEST(Scanner, SharedIsOneInstance) { EXPECT_EQ(&Scanner::shared(), &Scanner::shared()); }

TEST(Scanner, MeasureSizeCountsAllocatedBytesAndNeverFollowsLinks) {
    TempDir dir;
    testing::makeAllocatedFile(dir / "tree/a.bin", kMiB);
    testing::makeAllocatedFile(dir / "tree/.hidden/b.bin", 2 * kMiB);
    testing::makeSymlink(dir / "tree", dir / "tree/loop");
    testing::makeSymlink(dir / "tree", dir / "link");

    // 1 MiB in a.bin plus 2 MiB under .hidden gives 3 MiB; the loop link back to tree adds
    // nothing.
    EXPECT_EQ(Scanner::shared().measureSize(dir / "tree", fs::MountTable::read()), 3 * kMiB);
    EXPECT_EQ(Scanner::shared().measureSize(dir / "tree/a.bin", fs::MountTable::read()), kMiB);
    EXPECT_EQ(Scanner::shared().measureSize(dir / "link", fs::MountTable::read()), 0);
    EXPECT_EQ(Scanner::shared().measureSize(dir / "missing", fs::MountTable::read()), 0);
}

}  // namespace
}  // namespace klarvesta
