// A permanent removal killed half-way leaves the rest of its item in a private staging folder
// beside the item's place. The next cleanup that removes something in that folder finishes it,
// and counts nothing for it; a cleanup that removes nothing there leaves it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/CleanupFixtures.h"
#include "support/HeldProgram.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;

constexpr const char* kChanged = "Folder is missing or changed since the scan. Rescan before removing it.";

// Removes `path` permanently in a program of its own under strace, which kills it at the entry
// of its `call`-th unlinkat; "" when it died so, else what happened.
std::string removalKilledAtUnlink(const std::string& path, int call) {
    const std::string inject = "inject=unlinkat:signal=KILL:when=" + std::to_string(call);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execlp("strace", "strace", "-f", "-qq", "-o", "/dev/null", "-e", inject.c_str(), "--", KLARVESTA_REMOVE_ITEM,
                 path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return "strace could not be run";
    // strace ends as its program did.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return "";
    return "the removal was not killed (wait status " + std::to_string(status) + ")";
}

// The names in `folder` that are staging folders of a removal.
std::vector<std::string> stagingFoldersIn(const std::string& folder) {
    std::vector<std::string> names;
    if (auto entries = fs::listDirectory(folder))
        for (const auto& entry : *entries)
            if (entry.name.starts_with(".klarvesta-removing-")) names.push_back(entry.name);
    return names;
}

class CleanupAfterAStoppedRemoval : public CleanerTest {
protected:
    // <tmp>/data/cache, whose removal is stopped: two files at its top and two in a subfolder,
    // so that it ends with seven unlinks (four files, two folders and the staging folder).
    void stopRemovalOfCache(int call) {
        for (const std::string name : {"a.txt", "b.txt", "sub/c.txt", "sub/d.txt"})
            testing::writeFile(dir / ("data/cache/" + name), "what is left");
        ASSERT_EQ(removalKilledAtUnlink(dir / "data/cache", call), "") << "at unlink " << call;
        ASSERT_EQ(stagingFoldersIn(dir / "data").size(), 1u) << "at unlink " << call;
        ASSERT_FALSE(fs::itemInfo(dir / "data/cache")) << "at unlink " << call;
    }
};

TEST_F(CleanupAfterAStoppedRemoval, TheNextCleanupInTheFolderFinishesItAndCountsNothingForIt) {
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    // Killed before its first unlink (all of the item left), half-way, after its item went
    // (an empty item folder is gone, the staging folder is empty) and at the last unlink.
    for (int call : {1, 3, 6, 7}) {
        for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
            const std::string label = rawValue(method) + ", killed at unlink " + std::to_string(call);
            stopRemovalOfCache(call);
            FolderItem other = folder("other-" + rawValue(method), 16384);
            const std::int64_t bytes = testing::allocatedBytes(other.path + "/file.bin");

            CleanupResult result = run({other}, method);

            EXPECT_EQ(result.errors, std::vector<std::string>{}) << label;
            EXPECT_EQ(result.warnings, std::vector<std::string>{}) << label;
            EXPECT_EQ(result.succeededCount, 1) << label;
            EXPECT_EQ(result.removedBytes, bytes) << label;
            EXPECT_EQ(result.succeededPaths, std::vector<std::string>{other.path}) << label;
            EXPECT_EQ(testing::treeListing(dir / "data"), "") << label;
        }
    }
}

TEST_F(CleanupAfterAStoppedRemoval, ACleanupThatRemovesNothingInTheFolderLeavesIt) {
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    stopRemovalOfCache(3);
    FolderItem other = folder("other");
    testing::setModified(other.path, 1'000'000);  // changed since the scan
    const std::string before = testing::treeListing(dir / "data");

    CleanupResult result = run({other});

    EXPECT_EQ(result.errors, std::vector<std::string>{"other: " + std::string(kChanged)});
    EXPECT_EQ(testing::treeListing(dir / "data"), before);
}

}  // namespace
}  // namespace klarvesta
