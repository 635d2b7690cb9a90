// Runs the real list-open-files tool while a process named "node" works inside a fixture
// project.
#include <gtest/gtest.h>

#include <algorithm>

#include "discovery/ProjectScanner.h"
#include "discovery/RunningToolMonitor.h"
#include "discovery/RunningToolMonitorInternal.h"
#include "platform/FileSystem.h"
#include "platform/SystemTools.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::TempDir;

// Two identical projects differ only in a process whose working directory lies inside one of them,
// and only that project's node_modules may be restricted.
TEST(RunningToolLsof, RunningNodeRestrictsItsProjectOnly) {
    // The installed tool is used directly, so without it this test fails rather than skips.
    ASSERT_TRUE(fs::exists(system_tools::kListOpenFiles)) << "the list-open-files tool is not installed";
    TempDir dir;
    const std::string busy = dir / "projects/busy";
    const std::string idle = dir / "projects/idle";
    for (const auto& project : {busy, idle}) {
        // The package name is left empty; only the folder's place matters here.
        testing::writePackageJson(project, "", {});
        testing::makeAllocatedFile(project + "/node_modules/left-pad/index.js", 4096);
    }
    testing::makeDirs(busy + "/src");
    // sleep runs under the command name "node", which the parser recognises, with busy/src as its
    // working directory; 30 seconds keeps it alive through both listings.
    testing::RenamedProcess node("/bin/sleep", "node", busy + "/src", {"30"});

    auto directories = RunningToolMonitor::runningToolDirectories();
    ASSERT_TRUE(directories.isAvailable()) << "the real tool failed";
    // The reported directory is busy/src itself, not the project folder.
    EXPECT_NE(std::find(directories.entries().begin(), directories.entries().end(), busy + "/src"),
              directories.entries().end());

    auto result = ProjectScanner::scanProjects({dir / "projects"}, fs::MountTable::read());
    const FolderItem* busyModules = testing::findingAt(result.items, busy + "/node_modules");
    const FolderItem* idleModules = testing::findingAt(result.items, idle + "/node_modules");
    ASSERT_NE(busyModules, nullptr);
    ASSERT_NE(idleModules, nullptr);
    // busy/src is neither inside nor above busy/node_modules, so the match must be made against
    // the project folder rather than the finding's own path.
    EXPECT_EQ(busyModules->removalRestriction, std::optional<std::string>(running_tools::kRestriction));
    EXPECT_FALSE(idleModules->removalRestriction.has_value());
}

}  // namespace
}  // namespace klarvesta
