// The project walk meeting a manifest name that is a FIFO or a link, and a folder on another
// mounted file system inside a chosen folder.
#include <gtest/gtest.h>

#include "discovery/ProjectScanner.h"
#include "support/BlockedFifoWriter.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::FakeLsof;
using testing::TempDir;

class ProjectScanHostile : public ::testing::Test {
protected:
    // FakeLsof gets empty output, so the scans in these tests see no running tools.
    FakeLsof lsof{""};
    TempDir dir;
};

TEST_F(ProjectScanHostile, AManifestThatIsAFifoOrALinkToOneIsNeverOpened) {
    testing::makeDirs(dir / "pipes");
    // The writer stays blocked on the FIFO until something opens it for reading; stillBlocked()
    // tells whether that ever happened.
    testing::BlockedFifoWriter writer(dir / "pipes/package.json");
    testing::writePackageJson(dir / "real", "real", {});
    testing::makeDirs(dir / "projects/fifo");
    testing::makeDirs(dir / "projects/linked-fifo");
    testing::makeDirs(dir / "projects/linked-file");
    testing::BlockedFifoWriter named(dir / "projects/fifo/package.json");
    testing::makeSymlink(dir / "pipes/package.json", dir / "projects/linked-fifo/package.json");
    // linked-file is a link to a real manifest. It still gives no finding, so a linked
    // package.json is refused whatever it points to.
    testing::makeSymlink(dir / "real/package.json", dir / "projects/linked-file/package.json");
    for (const std::string project : {"fifo", "linked-fifo", "linked-file"})
        testing::makeAllocatedFile(dir / ("projects/" + project + "/node_modules/m/index.js"), 4096);

    auto result = ProjectScanner::scanProjects({dir / "projects"}, fs::MountTable::read());

    // None of the three projects counts, though each has a populated node_modules.
    EXPECT_TRUE(result.items.empty());
    EXPECT_TRUE(writer.stillBlocked()) << "a linked package.json led the scan into a FIFO";
    EXPECT_TRUE(named.stillBlocked()) << "a FIFO named package.json was opened";
}

TEST_F(ProjectScanHostile, AFolderMountedInsideAChosenFolderIsNotWalked) {
    testing::writePackageJson(dir / "elsewhere/app", "app", {});
    testing::makeAllocatedFile(dir / "elsewhere/app/node_modules/m/index.js", 4096);
    testing::writePackageJson(dir / "projects/own", "own", {});
    testing::makeAllocatedFile(dir / "projects/own/node_modules/m/index.js", 4096);
    testing::makeDirs(dir / "projects/mounted");

    // The bind mount is made inside a separate mount namespace. The lambda returns an empty string
    // on success and the error or the found paths otherwise.
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        if (auto error = testing::bindMount(dir / "elsewhere", dir / "projects/mounted"); !error.empty()) return error;
        auto result = ProjectScanner::scanProjects({dir / "projects"}, fs::MountTable::read());
        std::string paths;
        for (const auto& item : result.items) paths += item.path + " ";
        // Only the project's own node_modules may appear. The copy of elsewhere/app reached
        // through the mount must not.
        if (result.items.size() != 1 || result.items[0].path != dir / "projects/own/node_modules")
            return "findings: " + paths;
        return "";
    });
}

}  // namespace
}  // namespace klarvesta
