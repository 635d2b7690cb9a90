// Permission cases; run under an unprivileged user id.
#include <gtest/gtest.h>

#include "discovery/ProjectScanner.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::TempDir;

// The fixture makes three unreadable places: a package folder inside node_modules, a folder
// directly under the scan root, and a whole second scan root. Only the last two produce warnings;
// the unreadable package only marks the app's size as partial.
TEST(UnprivilegedProjectScan, UnreadableFoldersWarnAndPartialSizesAreNoted) {
    // Mode 0 does not stop the superuser, so every expectation below holds only for an ordinary
    // user id.
    ASSERT_FALSE(testing::runningAsRoot());
    // Empty output with a normal exit is an available listing with no entries, so no running-tool
    // note or restriction can appear.
    testing::FakeLsof lsof("");
    TempDir dir;
    const std::string root = dir / "root";
    testing::writePackageJson(root + "/app", "app", {});
    makeAllocatedFile(root + "/app/node_modules/open/index.js", 4096);
    makeAllocatedFile(root + "/app/node_modules/closed/index.js", 4096);
    testing::makeDirs(root + "/locked");
    testing::makeDirs(dir / "unreadable");
    // Mode 0 removes read and search permission, so nothing below these folders can be listed.
    testing::setMode(root + "/app/node_modules/closed", 0);
    testing::setMode(root + "/locked", 0);
    testing::setMode(dir / "unreadable", 0);

    auto result = ProjectScanner::scanProjects({root, dir / "unreadable"}, fs::MountTable::read());
    // The expected order puts the warning from inside the first root before the one for the second
    // root.
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"Could not inspect project folder: " + root + "/locked",
                                                         "Projects folder unavailable or unreadable: " + (dir / "unreadable")}));
    ASSERT_EQ(result.items.size(), 1u);
    // Only the app is reported, and its subtitle puts the lockfile note before the partial-size
    // note.
    EXPECT_TRUE(result.items[0].subtitle.ends_with(
        "No lockfile found within the chosen folder; versions may change. Size is partial: some files could not be read."));
}

TEST(UnprivilegedProjectScan, OutputSubtitleEndsWithTheRunningNoteThenThePartialSizeNote) {
    ASSERT_FALSE(testing::runningAsRoot());
    // An exit status of 1 makes the listing unavailable, which adds the running-tools note instead
    // of a restriction.
    testing::FakeLsof failing("", 1);
    TempDir dir;
    const std::string site = dir / "site";
    testing::writePackageJson(site, "site", {"vite"});
    testing::makeViteDist(site + "/dist");
    makeAllocatedFile(site + "/dist/locked/chunk.js", 4096);
    // Locking one folder inside dist is what makes the output's size partial.
    testing::setMode(site + "/dist/locked", 0);

    auto result = ProjectScanner::scanProjects({dir.path()}, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_TRUE(result.items[0].subtitle.ends_with(
        "deploying this output. Running tools could not be checked; close all tools using this project first. Size is "
        "partial: some files could not be read."))
        << result.items[0].subtitle;
    // With no listing there is nothing to compare against, so the finding stays removable.
    EXPECT_FALSE(result.items[0].removalRestriction.has_value());
}

}  // namespace
}  // namespace klarvesta
