/*
 * Runs ProjectScanner::scanProjects end to end and also tests its helpers reinstallHint,
 * sortByPathLength and outermostFindings. A scan walks the chosen folders for projects. It reports
 * node_modules folders as dependency findings and recognized outputs as build-output findings,
 * together with warnings. The tests check which folders are entered, skipped or reported, how
 * findings are named and ordered, and that the running-tool check is counted once per scan however
 * many folders are given. The ProjectScan fixture keeps a FakeLsof with empty output for each
 * test, and tests that need running tools or a failed check create their own in a narrower scope.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

#include "discovery/ProjectScanner.h"
#include "discovery/ProjectScannerInternal.h"
#include "discovery/RunningToolMonitorInternal.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::FakeLsof;
using testing::makeAllocatedFile;
using testing::TempDir;
using testing::writeFile;

// This hint is given when no lockfile lies between the project and the chosen folder.
const std::string kNoLockfile =
    "Reinstall dependencies before running or building. No lockfile found within the chosen folder; versions may change.";

// Every scan here runs with a stand-in tool that reports no running tools.
class ProjectScan : public ::testing::Test {
protected:
    FakeLsof lsof{""};
    TempDir dir;
};

TEST_F(ProjectScan, EmptyFolderListStillChecksRunningToolsOnce) {
    auto result = ProjectScanner::scanProjects({}, fs::MountTable::read());
    EXPECT_TRUE(result.items.empty());
    EXPECT_TRUE(result.warnings.empty());
    // The running-tool check runs even with no folders to scan.
    EXPECT_EQ(lsof.calls(), 1);
}

TEST_F(ProjectScan, UnusableChosenFoldersWarnWithTheTextAsStored) {
    writeFile(dir / "file", "x");
    testing::makeSymlink(dir / "nowhere", dir / "dangling");
    // "missing//./" is quoted in the warning exactly as given, not in a normalized form.
    const std::vector<std::string> folders = {dir / "missing//./", dir / "file", dir / "dangling"};
    auto result = ProjectScanner::scanProjects(folders, fs::MountTable::read());
    std::vector<std::string> expected;
    for (const auto& folder : folders) expected.push_back("Projects folder unavailable or unreadable: " + folder);
    EXPECT_EQ(result.warnings, expected);
    EXPECT_EQ(lsof.calls(), 1);
}

TEST_F(ProjectScan, DependencyFindingOfAChosenProjectFolder) {
    const std::string p = dir / "p";
    writeFile(p + "/package.json", "{\"name\": \"shop\"}");
    writeFile(p + "/package-lock.json", "{}");
    // The 10,000,000-byte blob sets a floor on the size. The inner package's own node_modules
    // gives no second finding.
    makeAllocatedFile(p + "/node_modules/big/blob", 10'000'000);
    testing::writePackageJson(p + "/node_modules/inner", "inner", {});
    makeAllocatedFile(p + "/node_modules/inner/node_modules/x/y", 4096);

    auto result = ProjectScanner::scanProjects({p}, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 1u);
    const FolderItem& item = result.items[0];
    EXPECT_EQ(item.path, p + "/node_modules");
    EXPECT_EQ(item.name, "shop — node_modules");
    // The hint names npm ci because package-lock.json is in the project folder itself.
    EXPECT_EQ(item.subtitle, "Project: " + p + ". Stop its servers and builds before removal. Reinstall using npm ci in " +
                                 p + ".");
    EXPECT_EQ(item.category, CleanupCategory::projectDependencies);
    EXPECT_EQ(item.safetyTier, SafetyTier::developer);
    EXPECT_EQ(item.kind, FindingKind::dependencies);
    EXPECT_EQ(item.projectPath, std::optional<std::string>(p));
    EXPECT_GE(item.size, 10'000'000);
    EXPECT_FALSE(item.isSelected);
    EXPECT_FALSE(item.removalRestriction.has_value());
    EXPECT_TRUE(item.snapshot.has_value());
    EXPECT_TRUE(result.warnings.empty());
}

// reinstallHint walks up from the project to the chosen folder, and the nearest folder holding a
// lockfile decides. yarn.lock beats package-lock.json in the same folder. A lockfile above the
// chosen folder is ignored, and a project outside it gets the no-lockfile text.
TEST_F(ProjectScan, ReinstallHintSearchesUpToTheChosenFolderOnly) {
    struct Case {
        std::vector<std::string> lockfiles;  // relative to dir
        std::string expected;                // "" for the text without a lockfile
    };
    const std::vector<Case> cases = {
        {{"root/yarn.lock", "root/package-lock.json"}, "Reinstall using yarn install in ROOT."},
        {{"root/bun.lockb", "root/a/b/npm-shrinkwrap.json"}, "Reinstall using npm ci in ROOT/a/b."},
        {{"root/a/pnpm-lock.yaml", "root/a/b/bun.lock"}, "Reinstall using bun install in ROOT/a/b."},
        {{"root/a/pnpm-lock.yaml"}, "Reinstall using pnpm install in ROOT/a."},
        {{"yarn.lock"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        TempDir caseDir;
        const std::string root = caseDir / "root";
        testing::makeDirs(root + "/a/b");
        for (const auto& lockfile : c.lockfiles) writeFile(caseDir / lockfile, "");
        std::string expected = c.expected.empty() ? kNoLockfile : c.expected;
        // "ROOT" stands for the case's own temporary root, which is filled in before comparing.
        if (auto at = expected.find("ROOT"); at != std::string::npos) expected.replace(at, 4, root);
        EXPECT_EQ(project_scan::reinstallHint(root + "/a/b", root), expected);
    }
    EXPECT_EQ(project_scan::reinstallHint(dir / "outside", dir / "root"), kNoLockfile);
}

TEST_F(ProjectScan, BrokenPackageJsonStillLeavesAGradleProject) {
    for (const std::string manifest : {"[\"a\"]", "{not json", ""}) {
        TempDir caseDir;
        const std::string app = caseDir / "app";
        writeFile(app + "/package.json", manifest);
        writeFile(app + "/build.gradle", "plugins { id 'com.android.application' }");
        makeAllocatedFile(app + "/build/intermediates/javac/debug/A.class", 4096);
        makeAllocatedFile(app + "/node_modules/x/index.js", 4096);
        auto result = ProjectScanner::scanProjects({caseDir.path()}, fs::MountTable::read());
        // For each broken manifest only the Gradle intermediates folder is reported, so
        // node_modules gives no finding without a usable package.json.
        EXPECT_EQ(testing::pathsOf(result.items), std::vector<std::string>{app + "/build/intermediates/javac/debug"})
            << manifest;
    }
}

TEST_F(ProjectScan, LinkedOrEmptyNodeModulesGiveNoFinding) {
    testing::writePackageJson(dir / "linked", "", {});
    makeAllocatedFile(dir / "store/x/index.js", 4096);
    testing::makeSymlink(dir / "store", dir / "linked/node_modules");
    testing::writePackageJson(dir / "empty", "", {});
    // The .bin subfolder alone does not make node_modules worth a finding.
    testing::makeDirs(dir / "empty/node_modules/.bin");
    EXPECT_TRUE(ProjectScanner::scanProjects({dir / "linked", dir / "empty"}, fs::MountTable::read()).items.empty());
}

TEST_F(ProjectScan, OuterOutputWinsOverAnArtifactInsideIt) {
    const std::string site = dir / "site";
    testing::writePackageJson(site, "site", {"vite"});
    testing::makeXcodeProject(site);
    testing::makeViteDist(site + "/dist");
    makeAllocatedFile(site + "/dist/App.dmg", 8192);
    auto result = ProjectScanner::scanProjects({dir.path()}, fs::MountTable::read());
    // The disk image inside the Vite dist is dropped in favour of the enclosing dist folder.
    ASSERT_EQ(testing::pathsOf(result.items), std::vector<std::string>{site + "/dist"});
    EXPECT_EQ(result.items[0].name, "site — Vite build output");
}

TEST_F(ProjectScan, NestedProjectsAreFoundAndSortedByPath) {
    for (const std::string project : {"p/b", "p/a", "p/a/packages/ui"}) {
        testing::writePackageJson(dir / project, "", {"vite"});
        makeAllocatedFile(dir / project + "/node_modules/m/index.js", 4096);
    }
    testing::makeViteDist(dir / "p/b/dist");
    auto result = ProjectScanner::scanProjects({dir / "p"}, fs::MountTable::read());
    // A project nested inside another is found too, and the results come out sorted by path.
    EXPECT_EQ(testing::pathsOf(result.items),
              (std::vector<std::string>{dir / "p/a/node_modules", dir / "p/a/packages/ui/node_modules",
                                        dir / "p/b/dist", dir / "p/b/node_modules"}));
}

TEST_F(ProjectScan, LinksHiddenFoldersPackagesAndSkippedNamesAreNotEntered) {
    const std::string root = dir / "root";
    const std::string outside = dir / "outside/proj";
    testing::writePackageJson(outside, "", {});
    makeAllocatedFile(outside + "/node_modules/m/index.js", 4096);
    testing::makeSymlink(dir / "outside", root + "/linked");
    // .cache, build and out folders and a .app package are not entered, nor is the linked folder,
    // so no project below them is found.
    for (const std::string hidden : {".cache/proj", "build/proj", "Tool.app/proj", "out/proj"}) {
        testing::writePackageJson(root + "/" + hidden, "", {});
        makeAllocatedFile(root + "/" + hidden + "/node_modules/m/index.js", 4096);
    }
    auto result = ProjectScanner::scanProjects({root}, fs::MountTable::read());
    EXPECT_TRUE(result.items.empty()) << testing::pathsOf(result.items).size();
    EXPECT_TRUE(result.warnings.empty());
}

TEST_F(ProjectScan, APackageIsAcceptedAsAChosenFolderThoughNeverEnteredBelowOne) {
    for (const std::string project : {"Tool.app/proj", "Tool.app/Nested.bundle/proj"}) {
        testing::writePackageJson(dir / project, "", {});
        makeAllocatedFile(dir / project + "/node_modules/m/index.js", 4096);
    }
    // Tool.app is scanned because it was chosen directly, but the Nested.bundle package inside it
    // is not entered.
    auto result = ProjectScanner::scanProjects({dir / "Tool.app"}, fs::MountTable::read());
    EXPECT_EQ(testing::pathsOf(result.items), std::vector<std::string>{dir / "Tool.app/proj/node_modules"});
    EXPECT_TRUE(result.warnings.empty());
}

TEST_F(ProjectScan, OverlappingChosenFoldersInspectEachFolderOnce) {
    testing::writePackageJson(dir / "ws/app", "app", {"next"});
    writeFile(dir / "ws/app/next.config.js", "module.exports = { distDir: process.env.OUT }");
    makeAllocatedFile(dir / "ws/app/node_modules/m/index.js", 4096);
    testing::makeSymlink(dir / "ws", dir / "alias");
    // ws, a link to ws, and ws/app all overlap. The app yields one finding, one warning and one
    // running-tool check.
    auto result = ProjectScanner::scanProjects({dir / "ws", dir / "alias", dir / "ws/app"}, fs::MountTable::read());
    EXPECT_EQ(testing::pathsOf(result.items), std::vector<std::string>{dir / "ws/app/node_modules"});
    EXPECT_EQ(result.warnings, std::vector<std::string>{"app: custom Next.js distDir could not be read as a single "
                                                        "literal. Only recognized generated outputs will be shown."});
    EXPECT_EQ(lsof.calls(), 1);
}

TEST_F(ProjectScan, ClaimedOutputsAreNotEntered) {
    const std::string site = dir / "site";
    testing::writePackageJson(site, "site", {"vite"});
    writeFile(site + "/vite.config.ts", "export default { build: { outDir: 'public/app' } }");
    testing::makeViteDist(site + "/public/app");
    testing::writePackageJson(site + "/public/app/vendor", "vendor", {"next"});
    writeFile(site + "/public/app/vendor/next.config.js", "module.exports = { distDir: dir }");
    // The Vite outDir public/app is claimed, so the vendor project inside it is not scanned and
    // its unreadable distDir gives no warning.
    auto result = ProjectScanner::scanProjects({dir.path()}, fs::MountTable::read());
    EXPECT_EQ(testing::pathsOf(result.items), std::vector<std::string>{site + "/public/app"});
    EXPECT_TRUE(result.warnings.empty());
}

TEST_F(ProjectScan, RunningToolsRestrictAndAFailedCheckNotesOutputsOnly) {
    const std::string site = dir / "site";
    testing::writePackageJson(site, "site", {"vite"});
    testing::makeViteDist(site + "/dist");
    makeAllocatedFile(site + "/node_modules/vite/index.js", 4096);
    {
        // A node process in the site folder restricts both the dist and the node_modules finding.
        FakeLsof running(testing::lsofRecord(7, "node", site));
        auto result = ProjectScanner::scanProjects({dir.path()}, fs::MountTable::read());
        ASSERT_EQ(result.items.size(), 2u);
        for (const auto& item : result.items)
            EXPECT_EQ(item.removalRestriction, std::optional<std::string>(running_tools::kRestriction)) << item.path;
    }
    // With a failing check, only the build output gets the running note. node_modules gets no
    // note, and neither finding is restricted.
    FakeLsof failing("", 1);
    auto result = ProjectScanner::scanProjects({dir.path()}, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 2u);
    const std::string note = " Running tools could not be checked; close all tools using this project first.";
    const FolderItem* dist = testing::findingAt(result.items, site + "/dist");
    const FolderItem* modules = testing::findingAt(result.items, site + "/node_modules");
    ASSERT_TRUE(dist && modules);
    EXPECT_TRUE(dist->subtitle.ends_with(note));
    EXPECT_FALSE(modules->subtitle.ends_with(note));
    EXPECT_FALSE(dist->removalRestriction.has_value());
    EXPECT_FALSE(modules->removalRestriction.has_value());
}

TEST_F(ProjectScan, HostileManifestsNeitherCrashNorCount) {
    // Deep nesting (in an object of just under 16 MiB, too), a pipe named package.json, and a
    // link to a device.
    writeFile(dir / "deep/package.json", std::string(200'000, '[') + std::string(200'000, ']'));
    // (16 MiB − 8) / 2 = 8,388,604 levels each way, so with "{\"a\":" and "}" the file is
    // 16,777,214 bytes, two under 16 MiB.
    const std::size_t levels = (16 * 1024 * 1024 - 8) / 2;
    writeFile(dir / "nested/package.json", "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + "}");
    testing::makeDirs(dir / "pipe");
    ASSERT_EQ(::mkfifo((dir / "pipe/package.json").c_str(), 0644), 0);
    testing::makeSymlink("/dev/zero", dir / "device/package.json");
    for (const std::string folder : {"deep", "nested", "pipe", "device"})
        makeAllocatedFile(dir / folder + "/node_modules/m/index.js", 4096);
    auto result = ProjectScanner::scanProjects({dir.path()}, fs::MountTable::read());
    EXPECT_TRUE(result.items.empty());
}

TEST_F(ProjectScan, NonUtf8FolderNamesAreKeptAsBytes) {
    // Names and paths keep the raw 0xE9 byte rather than being converted.
    const std::string project = dir / "caf\xe9";
    testing::writePackageJson(project, "", {});
    makeAllocatedFile(project + "/node_modules/m/index.js", 4096);
    auto result = ProjectScanner::scanProjects({dir.path()}, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].path, project + "/node_modules");
    EXPECT_EQ(result.items[0].name, "caf\xe9 — node_modules");
}

TEST_F(ProjectScan, LargeTreeWithALinkLoopIsListedOnce) {
    const std::string root = dir / "tree";
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 100; ++b) testing::makeDirs(root + "/d" + std::to_string(a) + "/e" + std::to_string(b));
    testing::makeSymlink(root, root + "/d5/e5/loop");
    testing::makeSymlink("..", root + "/d7/up");
    testing::writePackageJson(root + "/d42/e17/app", "app", {});
    makeAllocatedFile(root + "/d42/e17/app/node_modules/m/index.js", 4096);

    const auto start = std::chrono::steady_clock::now();
    // There are 10,000 folders plus a link back to the root and a ".." link. The loop path is also
    // chosen directly, yet the app appears once within 20 seconds.
    auto result = ProjectScanner::scanProjects({root, root + "/d5/e5/loop"}, fs::MountTable::read());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(testing::pathsOf(result.items), std::vector<std::string>{root + "/d42/e17/app/node_modules"});
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_LT(elapsed, std::chrono::seconds(20));
}

TEST(ProjectScannerOrder, SortByPathLengthIsStable) {
    std::vector<FolderItem> items(4);
    const std::vector<std::string> paths = {"/p/bbb", "/p/é", "/p/aa", "/p/ccc"};
    for (std::size_t i = 0; i < items.size(); ++i) items[i].path = paths[i];
    // Shorter paths come first, and equal lengths keep their input order, so bbb stays before ccc.
    project_scan::sortByPathLength(items);
    EXPECT_EQ(testing::pathsOf(items), (std::vector<std::string>{"/p/é", "/p/aa", "/p/bbb", "/p/ccc"}));
}

TEST(ProjectScannerOrder, OutermostFindingsKeepTheFirstOfEqualPaths) {
    std::vector<FolderItem> items(4);
    const std::vector<std::string> paths = {"/p/a/dist/x", "/p/b", "/p/a/dist", "/p/b"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].path = paths[i];
        items[i].name = std::to_string(i);
    }
    // "/p/a/dist/x" is dropped because it lies inside "/p/a/dist". Of the two "/p/b" entries the
    // first, named "1", is kept.
    auto kept = project_scan::outermostFindings(items);
    ASSERT_EQ(testing::pathsOf(kept), (std::vector<std::string>{"/p/a/dist", "/p/b"}));
    EXPECT_EQ(kept[1].name, "1");
}

}  // namespace
}  // namespace klarvesta
