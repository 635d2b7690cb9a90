// The project scan looks a project's "node_modules" folder up in the mount table before it
// looks at it: one listed as a mount point is neither measured nor made a finding.
#include <gtest/gtest.h>

#include "discovery/ProjectScanner.h"
#include "platform/MountTable.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

TEST(ProjectScanMountPoints, ANodeModulesFolderListedAsAMountPointGivesNoFinding) {
    testing::FakeLsof lsof{""};
    testing::TempDir dir;
    for (const char* project : {"web", "api"}) {
        testing::writeFile(dir / (std::string(project) + "/package.json"), "{}");
        testing::makeAllocatedFile(dir / (std::string(project) + "/node_modules/dep/index.js"), 4096);
    }
    const fs::MountTable mounts = fs::MountTable::fromMountInfo(
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 0:41 / " + dir / "web/node_modules" + " rw - fuse /dev/fuse rw\n");

    const DiscoveryResult result = ProjectScanner::scanProjects({dir.path()}, mounts);

    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].path, dir / "api/node_modules");
    EXPECT_TRUE(result.warnings.empty());
}

}  // namespace
}  // namespace klarvesta
