// A FUSE mount whose server never answers, mounted at a finding's own path, must not hang a
// scan or a cleanup: the path is found in the mount table and never looked at. Each scan and
// cleanup runs as its own process with a time limit, so that a hang fails the test instead of
// stalling the suite; the server is killed at the end of every case, which frees whatever still
// waits on it, and the mount is detached.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"
#include "support/TimedRun.h"
#include "support/UnansweredMount.h"

namespace klarvesta {
namespace {

using namespace std::chrono_literals;

// A scan or a cleanup of these few items takes well under a second, the process listings
// included; a run that is not done by then hangs.
constexpr auto kTimeLimit = 20s;

const char* const kSilentFuseServer = testing::silentFuseServer();

constexpr const char* kMountPointRefusal = "another file system is mounted at or inside it";

std::vector<std::string> pathsOf(const json::Json& findings) {
    std::vector<std::string> paths;
    for (const auto& finding : findings) paths.push_back(finding["path"].get<std::string>());
    return paths;
}

bool contains(const std::vector<std::string>& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

class CliUnansweredMount : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string reason = testing::unansweredMountUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    }

    // Mounts a file system that never answers at each existing folder of `paths`; skips the
    // test, saying why, where FUSE mounts cannot be made.
    void mountUnanswered(const std::vector<std::string>& paths) {
        for (const auto& path : paths) {
            mounts.push_back(std::make_unique<testing::UnansweredMount>(kSilentFuseServer, path));
            if (!mounts.back()->mounted())
                GTEST_SKIP() << "could not mount a FUSE file system: " << mounts.back()->problem();
        }
    }

    // Runs the developer CLI within the time limit; when it hangs, the servers are killed so
    // that it can be ended.
    testing::TimedRun runCli(const std::vector<std::string>& args) {
        return testing::runWithTimeLimit(KLARVESTA_CLI, args, kTimeLimit, [this] {
            for (auto& mount : mounts) mount->abort();
        });
    }

    void endMounts() { mounts.clear(); }

    testing::TempDir dir;
    std::string home = dir / "home";
    std::string root = dir / "root";
    std::string projects = dir / "projects";
    // Declared after the folder, so that the mounts are gone before the folder is removed.
    std::vector<std::unique_ptr<testing::UnansweredMount>> mounts;
};

TEST_F(CliUnansweredMount, AScanSkipsACacheFolderAndANodeModulesFolderThatAreMountPoints) {
    testing::makeDirs(home + "/.npm/_cacache");
    testing::makeAllocatedFile(home + "/.gradle/caches/blob", 8192);
    testing::makeDirs(root);
    testing::writeFile(projects + "/web/package.json", "{\"name\": \"web\"}");
    testing::makeDirs(projects + "/web/node_modules");
    testing::writeFile(projects + "/api/package.json", "{\"name\": \"api\"}");
    testing::makeAllocatedFile(projects + "/api/node_modules/dep/index.js", 4096);
    mountUnanswered({home + "/.npm/_cacache", projects + "/web/node_modules"});
    if (IsSkipped()) return;

    const testing::TimedRun run =
        runCli({"scan", "--home", home, "--root", root, "--projects", projects});
    ASSERT_TRUE(run.finished) << "the scan hung on the mounts (still running after " << kTimeLimit.count() << " s)";
    ASSERT_EQ(run.exitStatus, 0);
    const auto document = json::parse(run.output);
    ASSERT_TRUE(document) << run.output;
    const auto system = pathsOf((*document)["system"]["findings"]);
    const auto project = pathsOf((*document)["projects"]["findings"]);
    EXPECT_FALSE(contains(system, home + "/.npm/_cacache")) << run.output;
    EXPECT_FALSE(contains(project, projects + "/web/node_modules")) << run.output;
    // Everything else is still found.
    EXPECT_TRUE(contains(system, home + "/.gradle/caches")) << run.output;
    EXPECT_TRUE(contains(project, projects + "/api/node_modules")) << run.output;
    std::printf("scan with two unanswered mounts: %.3f s\n", run.elapsed.count());
}

TEST_F(CliUnansweredMount, AProjectScanSkipsABuildOutputThatIsAMountPoint) {
    // "site" declares Vite and sits next to an Xcode project, so its "dist" is both a build
    // output candidate and a root of the distribution artifact search.
    const std::string site = projects + "/site";
    testing::writePackageJson(site, "site", {"vite"});
    testing::makeXcodeProject(site);
    testing::makeDirs(site + "/dist");
    const std::string app = projects + "/app";
    testing::writePackageJson(app, "app", {"vite"});
    testing::makeViteDist(app + "/dist");
    testing::makeDirs(home);
    testing::makeDirs(root);
    mountUnanswered({site + "/dist"});
    if (IsSkipped()) return;

    const testing::TimedRun run = runCli({"scan", "--home", home, "--root", root, "--projects", projects});
    ASSERT_TRUE(run.finished) << "the scan hung on the mount (still running after " << kTimeLimit.count() << " s)";
    ASSERT_EQ(run.exitStatus, 0);
    const auto document = json::parse(run.output);
    ASSERT_TRUE(document) << run.output;
    const auto project = pathsOf((*document)["projects"]["findings"]);
    EXPECT_FALSE(contains(project, site + "/dist")) << run.output;
    EXPECT_TRUE(contains(project, app + "/dist")) << run.output;
    std::printf("project scan with an unanswered build output mount: %.3f s\n", run.elapsed.count());
}

TEST_F(CliUnansweredMount, ACleanupRefusesATargetMountedOverAfterTheScanAndRemovesTheOthers) {
    testing::makeAllocatedFile(home + "/.npm/_cacache/blob", 8192);
    testing::makeAllocatedFile(home + "/.gradle/caches/blob", 4096);
    testing::makeDirs(root);
    const std::string document = dir / "scan.json";
    const testing::TimedRun scan = runCli({"scan", "--home", home, "--root", root});
    ASSERT_TRUE(scan.finished && scan.exitStatus == 0) << scan.output;
    testing::writeFile(document, scan.output);
    mountUnanswered({home + "/.npm/_cacache"});
    if (IsSkipped()) return;

    const testing::TimedRun run =
        runCli({"clean", "--findings", document, "--home", home, "--root", root, "--select", home + "/.npm/_cacache",
                "--select", home + "/.gradle/caches", "--method", "permanent"});
    ASSERT_TRUE(run.finished) << "the cleanup hung on the mount (still running after " << kTimeLimit.count() << " s)";
    ASSERT_EQ(run.exitStatus, 0);
    const auto result = json::parse(run.output);
    ASSERT_TRUE(result) << run.output;
    EXPECT_EQ((*result)["errors"], json::Json::array({std::string("npm Package Cache: ") + kMountPointRefusal}))
        << run.output;
    EXPECT_EQ((*result)["succeededPaths"], json::Json::array({home + "/.gradle/caches"})) << run.output;
    std::printf("cleanup with an unanswered mount: %.3f s\n", run.elapsed.count());

    endMounts();
    EXPECT_TRUE(fs::exists(home + "/.npm/_cacache/blob")) << "the folder under the mount must be untouched";
}

}  // namespace
}  // namespace klarvesta
