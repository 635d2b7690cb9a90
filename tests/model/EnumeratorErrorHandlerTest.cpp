/*
 * Tests EnumeratorErrorHandler, whose handler() gives fs::walk an error callback. The callback
 * sets the failed flag and returns false to end the walk. A walk of a missing path, or of a tree
 * with an unreadable folder, must set the flag, and a walk without errors must leave it false.
 */
#include <gtest/gtest.h>

#include "model/EnumeratorErrorHandler.h"
#include "platform/FileSystem.h"
#include "platform/Walk.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

TEST(EnumeratorErrorHandler, StartsCleanAndRecordsAFailureThatStopsTheWalk) {
    EnumeratorErrorHandler handler;
    EXPECT_FALSE(handler.failed);
    auto answer = handler.handler();
    EXPECT_FALSE(answer("/x", EACCES));  // false: the walk must stop
    EXPECT_TRUE(handler.failed);

    EnumeratorErrorHandler missing;
    testing::TempDir dir;
    fs::walk(dir / "missing", {}, [](const fs::WalkEntry&) { return fs::WalkAction::proceed; }, missing.handler());
    EXPECT_TRUE(missing.failed);
}

// The walk sees a-locked, fails when it tries to enter it, and stops before b-later. The second
// walk over b-later alone shows that a clean walk leaves a fresh handler's flag false.
TEST(UnprivilegedEnumeratorErrorHandler, AnUnreadableFolderEndsTheWalkAndSetsTheFlag) {
    ASSERT_FALSE(testing::runningAsRoot());
    testing::TempDir dir;
    testing::writeFile(dir / "tree/a-locked/x", "x");
    testing::writeFile(dir / "tree/b-later/y", "y");
    testing::setMode(dir / "tree/a-locked", 0);

    EnumeratorErrorHandler handler;
    std::vector<std::string> seen;
    fs::walk(dir / "tree", {}, [&](const fs::WalkEntry& e) { seen.push_back(e.name); return fs::WalkAction::proceed; },
             handler.handler());
    EXPECT_TRUE(handler.failed);
    EXPECT_EQ(seen, std::vector<std::string>{"a-locked"});

    EnumeratorErrorHandler clean;
    fs::walk(dir / "tree/b-later", {}, [](const fs::WalkEntry&) { return fs::WalkAction::proceed; }, clean.handler());
    EXPECT_FALSE(clean.failed);
}

}  // namespace
}  // namespace klarvesta
