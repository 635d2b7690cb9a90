// A permanent removal killed half-way leaves the rest of its item in a private staging folder
// beside the item's place, recorded as this user's. The next cleanup that removes something in
// that folder finishes it, and counts nothing for it; a cleanup that removes nothing there
// leaves it. A folder no record of this user names (another user's doing), one holding an
// object reported as kept, and one a running removal uses are never finished.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/MountTable.h"
#include "platform/Removal.h"
#include "platform/RemovalLock.h"
#include "platform/RemovalTarget.h"
#include "support/ChildProcess.h"
#include "support/CleanupFixtures.h"
#include "support/HeldProgram.h"
#include "support/ScopedVariable.h"
#include "support/SystemCallStop.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;
using testing::ScopedVariable;

constexpr const char* kChanged = "Folder is missing or changed since the scan. Rescan before removing it.";
constexpr RemovalMethod kMethods[] = {RemovalMethod::trash, RemovalMethod::permanent};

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

std::string outcomeOf(const CleanupResult& result) {
    std::string text = "removed " + std::to_string(result.succeededCount);
    for (const std::string& error : result.errors) text += "; " + error;
    return text;
}

class CleanupAfterAStoppedRemoval : public CleanerTest {
protected:
    // The removal programs started here keep their records in the fixture home, as this
    // process does.
    ScopedVariable programHome{"HOME", dir / "home"};
    ScopedVariable programStateHome{"XDG_STATE_HOME", std::nullopt};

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
        for (RemovalMethod method : kMethods) {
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

// In a group-shared folder (setgid), the staging folder inherits the setgid bit: mode 02700.
TEST_F(CleanupAfterAStoppedRemoval, RemainsInASetgidFolderAreFinished) {
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    testing::makeDirs(dir / "data");
    testing::setMode(dir / "data", 02775);
    for (RemovalMethod method : kMethods) {
        stopRemovalOfCache(3);
        const auto left = fs::itemInfo(dir / ("data/" + stagingFoldersIn(dir / "data").front()));
        ASSERT_TRUE(left);
        ASSERT_EQ(left->mode & 07777, 02700u) << "the folder made did not take the setgid bit";
        FolderItem other = folder("other-" + rawValue(method));

        CleanupResult result = run({other}, method);

        EXPECT_EQ(outcomeOf(result), "removed 1") << rawValue(method);
        EXPECT_EQ(testing::treeListing(dir / "data"), "") << rawValue(method);
    }
}

// An object that took the item's place and could not go back stays in the staging folder,
// which the refusal names. Later cleanups in that folder, by either method, leave it there.
TEST_F(CleanupAfterAStoppedRemoval, AnObjectReportedAsKeptIsLeftByLaterCleanups) {
    if (!testing::runStoppedAtSystemCall(1, [] { return std::string(); }, [] {}).reachedStop)
        GTEST_SKIP() << "this process may not trace its children (ptrace), so no instant can be held";
    constexpr int kMostCalls = 5000;  // a removal makes far fewer; more means the sweep went wrong
    const std::string item = dir / "data/Cache";
    std::string place;  // where the object left is, once an instant left one
    for (int call = 1; call <= kMostCalls && place.empty(); ++call) {
        std::filesystem::remove_all(dir / "data");
        std::filesystem::remove_all(dir / "taken-out");
        testing::writeFile(item + "/who.txt", "the item");
        const auto expected = fs::itemInfo(item);
        const auto stopped = testing::runStoppedAtSystemCall(
            call,
            [&] { return failureText(fs::removeItem(item, fs::MountTable::read(), expected).failure); },
            [&] {
                // Once the item is in the staging folder: it is taken out, a first stranger
                // takes its name there and a second one the item's place.
                const auto staged = stagingFoldersIn(dir / "data");
                if (staged.size() != 1 || fs::itemInfo(item)) return;
                const std::string entry = dir / ("data/" + staged[0] + "/Cache");
                if (!fs::itemInfo(entry) || std::rename(entry.c_str(), (dir / "taken-out").c_str()) != 0) return;
                testing::writeFile(entry + "/who.txt", "first stranger");
                testing::writeFile(item + "/who.txt", "second stranger");
            });
        ASSERT_TRUE(stopped.finished) << "at system call " << call << ": " << stopped.text;
        if (!stopped.reachedStop) break;
        const std::size_t named = stopped.text.find(fs::kFoundInItsPlace);
        if (named != std::string::npos) place = stopped.text.substr(named + std::strlen(fs::kFoundInItsPlace));
    }
    ASSERT_FALSE(place.empty()) << "no instant left an object in the staging folder";
    ASSERT_EQ(fs::readFile(place + "/Cache/who.txt", 100), "second stranger");
    const std::string kept = testing::treeListing(place);

    for (RemovalMethod method : kMethods) {
        FolderItem other = folder("other-" + rawValue(method));

        CleanupResult result = run({other}, method);

        EXPECT_EQ(outcomeOf(result), "removed 1") << rawValue(method);
        EXPECT_EQ(testing::treeListing(place), kept) << rawValue(method);
    }
}

// The cleanup runs as a user, uid kUser; another user, kOtherUser, may rename entries in a
// folder where the first keeps a private folder (mode 0700, holding a thesis). They rename it
// to the name a staging folder would have. Neither the user's next cleanup there, by either
// method, nor anything else of it touches the thesis.
constexpr unsigned kUser = 65532;
constexpr unsigned kOtherUser = 65534;
constexpr unsigned kSharedGroup = 65534;  // both users' group

void giveTo(const std::string& path, unsigned uid, unsigned gid) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path << ": " << std::strerror(errno);
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path() << ": " << std::strerror(errno);
}

TEST_F(CleanerTest, AnotherUsersRenameDoesNotGetAPrivateFolderDeleted) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "needs root to act as two users (uid " << kUser << " and " << kOtherUser << ")";
    const struct {
        const char* kind;
        unsigned mode, owner;
    } kinds[] = {
        {"a folder anyone may write to", 0777, kUser},
        {"a folder of a group both users are in", 02770, kUser},
        {"a sticky folder of the other user", 01777, kOtherUser},
    };
    testing::setMode(dir.path(), 0755);
    giveTo(dir / "home", kUser, kSharedGroup);
    for (const auto& kind : kinds) {
        for (RemovalMethod method : kMethods) {
            const std::string label = std::string(kind.kind) + ", " + rawValue(method);
            const std::string shared = dir / ("data/" + std::to_string(kind.mode) + "-" + rawValue(method));
            testing::writeFile(shared + "/private/thesis/chapter-1.txt", "two years of work");
            testing::setMode(shared + "/private", 0700);
            testing::makeAllocatedFile(shared + "/cache/file.bin", 8192);
            giveTo(shared, kUser, kSharedGroup);
            ASSERT_EQ(::lchown(shared.c_str(), kind.owner, kSharedGroup), 0);
            testing::setMode(shared, kind.mode);
            const std::string renamed = shared + "/.klarvesta-removing-thesis-0123456789abcdef";
            const auto rename = testing::runInChildAsUser(kOtherUser, kSharedGroup, [&]() -> std::string {
                if (std::rename((shared + "/private").c_str(), renamed.c_str()) != 0) return std::strerror(errno);
                return "";
            });
            ASSERT_TRUE(rename.passed) << label << ": the other user's rename: " << rename.text;
            const std::string thesis = testing::treeListing(renamed);

            const auto cleanup = testing::runInChildAsUser(kUser, kSharedGroup, [&] {
                return outcomeOf(run({testing::selectedFinding(shared + "/cache", "cache")}, method));
            });

            EXPECT_EQ(cleanup.text, "removed 1") << label;
            EXPECT_FALSE(fs::itemInfo(shared + "/cache")) << label;
            EXPECT_EQ(testing::treeListing(renamed), thesis) << label;
            EXPECT_NE(thesis, "") << label;
        }
    }
}

// The cleanup engine run as a user who may not read every folder.
class UnprivilegedCleanupAfterAStoppedRemoval : public CleanupAfterAStoppedRemoval {};

// A cleanup whose item's folder could not be read locked the folder above; by the time a
// second cleanup starts there, the folder may be read, and the second one locks the folder
// itself. The first one's staging folder, in use, is left to it.
TEST_F(UnprivilegedCleanupAfterAStoppedRemoval, ARunningRemovalsFolderIsLeftByACleanupThatLockedAnotherFolder) {
    ASSERT_FALSE(testing::runningAsRoot());
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    for (RemovalMethod method : kMethods) {
        const std::string label = rawValue(method);
        const std::string shared = dir / ("data/shared-" + label);
        testing::writeFile(shared + "/first/a.txt", "first");
        testing::writeFile(shared + "/first/sub/b.txt", "first");
        FolderItem second = folder("shared-" + label + "/second");
        testing::setMode(shared, 0311);
        auto firstLock = fs::RemovalLock::acquire(shared + "/first");
        ASSERT_TRUE(firstLock.lock) << failureText(firstLock.failure);
        ASSERT_FALSE(firstLock.lock->onItemFolder()) << label;
        testing::HeldProgram first({KLARVESTA_REMOVE_ITEM, shared + "/first"},
                                   testing::HeldCall{"unlinkat", "", std::chrono::seconds(8)});
        ASSERT_EQ(first.waitUntilHeld(), "") << label;
        testing::setMode(shared, 0755);

        CleanupResult result = run({second}, method);

        EXPECT_EQ(outcomeOf(result), "removed 1") << label;
        EXPECT_EQ(first.finish(), "removed\n") << label;
        EXPECT_EQ(testing::treeListing(shared), "") << label;
    }
}

}  // namespace
}  // namespace klarvesta
