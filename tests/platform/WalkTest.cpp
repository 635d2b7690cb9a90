// The walk reads folders by handle: what it is told about a folder, and what happens when the
// tree changes or outgrows a path while it is walked.
#include "platform/Walk.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/DeepChain.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;
using testing::writeFile;

std::string relative(const std::string& root, const std::string& path) {
    return path == root ? "." : path.substr(root.size() + 1);
}

TEST(Walk, EachFolderIsAnnouncedOnceReadBeforeAnyOfItsEntriesIsReported) {
    TempDir dir;
    const std::string root = dir / "tree";
    writeFile(root + "/b/inner.txt", "x");
    writeFile(root + "/a.txt", "x");
    makeDirs(root + "/c");
    makeDirs(root + "/skipped/never-listed");
    makeSymlink(root + "/b", root + "/link");

    std::vector<std::string> events;
    fs::WalkCallbacks callbacks;
    callbacks.visit = [&](const fs::WalkEntry& entry) {
        events.push_back("visit " + relative(root, entry.path));
        return entry.name == "skipped" ? fs::WalkAction::skipDescendants : fs::WalkAction::proceed;
    };
    callbacks.listed = [&](const std::string& folder, const std::vector<fs::WalkEntry>& entries) {
        std::string names;
        for (const auto& entry : entries) names += " " + entry.name;
        events.push_back("listed " + relative(root, folder) + ":" + names);
    };
    ASSERT_TRUE(fs::walk(root, {}, callbacks));
    EXPECT_EQ(events, (std::vector<std::string>{"listed .: a.txt b c link skipped", "visit a.txt", "visit b",
                                                "listed b: inner.txt", "visit b/inner.txt", "visit c", "listed c:",
                                                "visit link", "visit skipped"}));
}

// A folder whose parent is swapped for a link after it was listed: the old name would lead
// outside the tree, so the folder must not be read at all.
TEST(Walk, AFolderIsNotReadThroughAParentSwappedForALink) {
    TempDir dir;
    const std::string root = dir / "tree";
    writeFile(root + "/a/b/inside.txt", "x");
    writeFile(dir / "outside/b/secret.txt", "x");

    std::vector<std::string> seen;
    std::vector<std::pair<std::string, int>> errors;
    const bool listed = fs::walk(
        root, {},
        [&](const fs::WalkEntry& entry) {
            seen.push_back(entry.name);
            if (entry.name == "b") {
                EXPECT_EQ(std::rename((root + "/a").c_str(), (root + "/a-moved").c_str()), 0);
                makeSymlink(dir / "outside", root + "/a");
            }
            return fs::WalkAction::proceed;
        },
        [&](const std::string& path, int error) {
            errors.emplace_back(path, error);
            return true;
        });
    EXPECT_TRUE(listed);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(errors, (std::vector<std::pair<std::string, int>>{{root + "/a/b", ELOOP}}));
}

TEST(Walk, ATreeDeeperThanAPathCanNameIsWalkedWholeWithFewFoldersOpen) {
    TempDir dir;
    makeDirs(dir / "tree");
    const testing::DeepChain chain(dir / "tree", 2500, 100);  // 5,000 bytes of path below the tree
    constexpr rlim_t kOpenFileLimit = 32;

    const auto report = testing::runInChild([&]() -> std::string {
        const rlimit limit{kOpenFileLimit, kOpenFileLimit};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return "setrlimit failed";
        int folders = 0, files = 0, deepest = 0;
        std::string failure;
        const bool listed = fs::walk(
            dir / "tree", {},
            [&](const fs::WalkEntry& entry) {
                if (!entry.info) failure += "no info at depth " + std::to_string(entry.depth) + "; ";
                (entry.type == fs::ItemType::directory ? folders : files) += 1;
                deepest = std::max(deepest, entry.depth);
                return fs::WalkAction::proceed;
            },
            [&](const std::string&, int error) {
                failure += "error " + std::to_string(error) + "; ";
                return true;
            });
        if (!listed) failure += "root not listed; ";
        if (folders != 2500 || files != 25 || deepest != 2500)
            failure += std::to_string(folders) + " folders, " + std::to_string(files) + " files, depth " +
                       std::to_string(deepest);
        return failure;
    });
    EXPECT_TRUE(report.passed) << report.text;
}

}  // namespace
}  // namespace klarvesta
