/*
 * Checks that measureFolderTree does not descend into bind mounts that lie inside the measured
 * tree, and that such a tree is reported as partial. In a private mount namespace, the folder
 * "elsewhere" is bind-mounted over two empty folders in the tree. The tree is then measured by the
 * calling thread alone and with a pool, and the mount point "tree/top" is also measured as a start
 * of its own. The three results are joined into one string, so a single mismatch reports all of
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TreeMeasure.h"
#include "platform/WorkerPool.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using fs::TreeSize;
using testing::allocatedBytes;
using testing::makeAllocatedFile;
using testing::makeDirs;
using testing::TempDir;

// Renders a TreeSize as "<bytes> complete" or "<bytes> partial", so that results from the child
// can be compared and reported as text.
std::string describe(TreeSize size) { return std::to_string(size.bytes) + (size.isComplete ? " complete" : " partial"); }

TEST(TreeMeasureMount, AMountInsideTheTreeIsNotEnteredAndMakesTheResultPartial) {
    TempDir dir;
    makeAllocatedFile(dir / "elsewhere/big", 5'000'000);
    std::int64_t bytes = 0;
    for (int i = 0; i < 40; ++i) {
        makeAllocatedFile(dir / ("tree/d" + std::to_string(i) + "/f"), 3000 + i);
        // The expected sum uses allocatedBytes, the space each file takes on disk, rather than the
        // 3000 + i bytes that were asked for.
        bytes += allocatedBytes(dir / ("tree/d" + std::to_string(i) + "/f"));
    }
    // One mount point sits three levels down and one sits at the top level, so both a deep mount
    // and a shallow mount are crossed.
    makeDirs(dir / "tree/d3/cache/mounted");
    makeDirs(dir / "tree/top");

    // The tree without the mounts' contents, partial, either way; the mount itself when asked for.
    const std::string partial = describe({bytes, false});
    const std::string expected =
        partial + " / " + partial + " / " + describe({allocatedBytes(dir / "elsewhere/big"), true});
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        for (const char* target : {"tree/d3/cache/mounted", "tree/top"})
            if (auto error = testing::bindMount(dir / "elsewhere", dir / target); !error.empty()) return error;
        platform::WorkerPool pool(3);
        const std::string measured = describe(fs::measureFolderTree(dir / "tree", {nullptr, 0})) + " / " +
                                     describe(fs::measureFolderTree(dir / "tree", {&pool, 1})) + " / " +
                                     describe(fs::measureFolderTree(dir / "tree/top", {&pool, 1}));
        // When measuring starts at "tree/top", the start itself is the mount, so its contents are
        // counted and the result is complete.
        return measured == expected ? "" : "measured " + measured + ", expected " + expected;
    });
}

}  // namespace
}  // namespace klarvesta
