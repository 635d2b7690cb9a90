// The walk reads folders by handle: what it is told about a folder, and what happens when the
// tree changes or outgrows a path while it is walked.
#include "platform/Walk.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/TreeMeasure.h"
#include "support/ChildProcess.h"
#include "support/DeepChain.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;
using testing::writeFile;

// Gives "." for the root itself and otherwise strips the root and its separator, so root "/t/tree"
// and path "/t/tree/b/inner.txt" give "b/inner.txt"; any other path must lie beneath the root.
std::string relative(const std::string& root, const std::string& path) {
    return path == root ? "." : path.substr(root.size() + 1);
}

// Makes every later openat2 of this process fail with ENOSYS, as on a kernel before 5.6 (a
// seccomp filter; children only). False when the filter could not be installed.
bool withoutOpenat2() {
    // The filter loads the system call number, jumps to the errno return only when it equals
    // openat2, and allows every other call.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program {};
    program.len = static_cast<unsigned short>(sizeof filter / sizeof filter[0]);
    program.filter = filter;
    // An unprivileged process may install a seccomp filter only after setting no_new_privs, so
    // this must come first.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) return false;
    // The probe proves the filter took effect: opening "/" through openat2 must now fail with
    // ENOSYS rather than succeed.
    struct open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY;
    return ::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how) < 0 && errno == ENOSYS;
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
        // Returning skipDescendants for "skipped" keeps the walk from listing that folder, so
        // "never-listed" shows up in no event.
        return entry.name == "skipped" ? fs::WalkAction::skipDescendants : fs::WalkAction::proceed;
    };
    callbacks.listed = [&](const std::string& folder, const std::vector<fs::WalkEntry>& entries) {
        std::string names;
        for (const auto& entry : entries) names += " " + entry.name;
        events.push_back("listed " + relative(root, folder) + ":" + names);
    };
    ASSERT_TRUE(fs::walk(root, {}, callbacks));
    // The root is listed before any visit, each folder is listed right after its own visit and
    // before its children's visits, names come in sorted order, the link to b is visited but not
    // followed, and skipped gets no listing.
    EXPECT_EQ(events, (std::vector<std::string>{"listed .: a.txt b c link skipped", "visit a.txt", "visit b",
                                                "listed b: inner.txt", "visit b/inner.txt", "visit c", "listed c:",
                                                "visit link", "visit skipped"}));
}

TEST(Walk, LastNameFirstReversesTheSiblingsAtEveryDepth) {
    TempDir dir;
    const std::string root = dir / "tree";
    writeFile(root + "/a/x", "x");
    writeFile(root + "/a/y", "x");
    writeFile(root + "/b", "x");
    makeDirs(root + "/c");

    std::vector<std::string> events;
    fs::WalkCallbacks callbacks;
    callbacks.visit = [&](const fs::WalkEntry& entry) {
        events.push_back(relative(root, entry.path));
        return fs::WalkAction::proceed;
    };
    callbacks.listed = [&](const std::string& folder, const std::vector<fs::WalkEntry>& entries) {
        std::string names;
        for (const auto& entry : entries) names += " " + entry.name;
        events.push_back(relative(root, folder) + ":" + names);
    };
    fs::WalkOptions options;
    options.lastNameFirst = true;
    ASSERT_TRUE(fs::walk(root, options, callbacks));
    // With lastNameFirst both the listings and the visits run in reverse name order: c, b, a at
    // the root and y before x inside a.
    EXPECT_EQ(events, (std::vector<std::string>{".: c b a", "c", "c:", "b", "a", "a: y x", "a/y", "a/x"}));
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
            // Once b is visited, a is renamed and replaced by a link to the outside folder, which
            // also holds a b; reopening a/b by name would now reach secret.txt.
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
    // The refusal reaches the error callback as a/b with ELOOP; returning true lets the walk go
    // on, and the root listing still counts as success.
    EXPECT_EQ(errors, (std::vector<std::pair<std::string, int>>{{root + "/a/b", ELOOP}}));
}

TEST(Walk, ATreeDeeperThanAPathCanNameIsWalkedWholeWithFewFoldersOpen) {
    TempDir dir;
    makeDirs(dir / "tree");
    const testing::DeepChain chain(dir / "tree", 2500, 100);  // 5,000 bytes of path below the tree
    // Thirty-two descriptors, far below the 2,500 levels of the chain, shows the walk does not
    // keep one folder open per level.
    constexpr rlim_t kOpenFileLimit = 32;

    const auto report = testing::runInChild([&]() -> std::string {
        const rlimit limit{kOpenFileLimit, kOpenFileLimit};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return "setrlimit failed";
        int folders = 0, files = 0, deepest = 0;
        std::string failure;
        const bool listed = fs::walk(
            dir / "tree", {},
            [&](const fs::WalkEntry& entry) {
                // Every entry must carry its info even where its full path is too long to name.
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
        // The chain is expected to give 2,500 folders, 25 files and a deepest entry at depth
        // 2,500; any other count is reported with the figures found.
        if (folders != 2500 || files != 25 || deepest != 2500)
            failure += std::to_string(folders) + " folders, " + std::to_string(files) + " files, depth " +
                       std::to_string(deepest);
        return failure;
    });
    EXPECT_TRUE(report.passed) << report.text;
}

// On a kernel without openat2 the walk and the measurement keep their rules: every folder is
// read, none through a parent swapped for a link, and the sizes add up as with openat2.
TEST(Walk, WithoutOpenat2FoldersAreStillOpenedBeneathTheTreeOnly) {
    TempDir dir;
    const std::string root = dir / "tree";
    writeFile(root + "/a/b/inside.txt", "x");
    writeFile(root + "/a/c/d/deep.txt", "x");
    writeFile(dir / "outside/b/secret.txt", "x");
    makeDirs(dir / "deep");
    const testing::DeepChain chain(dir / "deep", 1200, 100);  // paths past one anchor's length
    // The reference sizes are taken in the test process, where openat2 works, so the child can
    // compare its measurements made without openat2 against them.
    const fs::TreeSize measured = fs::measureFolderTree(root, {nullptr, 0});
    const fs::TreeSize deepMeasured = fs::measureFolderTree(dir / "deep", {nullptr, 0});

    const auto report = testing::runInChild([&]() -> std::string {
        if (!withoutOpenat2()) return "openat2 could not be filtered out";
        std::string failure;
        if (fs::measureFolderTree(root, {nullptr, 0}) != measured) failure += "tree measured differently; ";
        if (fs::measureFolderTree(dir / "deep", {nullptr, 0}) != deepMeasured) failure += "deep chain measured differently; ";
        std::vector<std::string> seen;
        std::vector<std::pair<std::string, int>> errors;
        fs::walk(
            root, {},
            [&](const fs::WalkEntry& entry) {
                seen.push_back(relative(root, entry.path));
                // Swapping a for a link when a/b is visited leaves both a/b and a/c, listed
                // earlier under the old a, to be opened through the link.
                if (entry.path == root + "/a/b") {
                    std::rename((root + "/a").c_str(), (root + "/a-moved").c_str());
                    ::symlink((dir / "outside").c_str(), (root + "/a").c_str());
                }
                return fs::WalkAction::proceed;
            },
            [&](const std::string& path, int error) {
                errors.emplace_back(relative(root, path), error);
                return true;
            });
        // Only a and its two children are visited: b and c come from a's listing, and their
        // contents are never read.
        const std::vector<std::string> expectedSeen = {"a", "a/b", "a/c"};
        if (seen != expectedSeen) failure += "walked " + std::to_string(seen.size()) + " entries; ";
        // Refused as a link (ELOOP) or as no folder (ENOTDIR), depending on how it was opened.
        std::string refused;
        for (const auto& [path, error] : errors)
            refused += path + (error == ELOOP || error == ENOTDIR ? " refused; " : " failed otherwise; ");
        // Both folders must be refused, a/b before a/c, and no other error may appear.
        if (refused != "a/b refused; a/c refused; ") failure += "errors: " + refused;
        return failure;
    });
    EXPECT_TRUE(report.passed) << report.text;
}

}  // namespace
}  // namespace klarvesta
