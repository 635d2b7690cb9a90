// The lock a cleanup holds on the folder of the item it removes: whom it keeps out, how long a
// second cleanup waits for it, what it needs and leaves, and which refusals come before it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "cleanup/PlatformRemovalOperations.h"
#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RemovalLock.h"
#include "support/CleanupFixtures.h"
#include "support/ScopedVariable.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using Clock = std::chrono::steady_clock;
using testing::CleanerTest;
using testing::ScopedVariable;

constexpr unsigned kOtherUser = 65534;
constexpr auto kWaitLimit = fs::RemovalLock::kWaitLimit;
constexpr auto kLeeway = std::chrono::milliseconds(1000);

std::string busy(const std::string& path) {
    return "Could not lock " + path + " for removal: another cleanup or another program holds a lock on " +
           paths::parent(path) + ".";
}

// Another process that takes the removal lock of `item` as a cleanup takes it, after
// `prepare` has made it another session or another user, and holds it until destroyed.
class LockHolder {
public:
    LockHolder(const std::string& item, const std::function<std::string()>& prepare) {
        int ready[2], release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) {
            failure_ = std::strerror(errno);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            std::string failure = prepare();
            TargetLock lock;
            if (failure.empty()) lock = PlatformRemovalOperations().lockTarget(item);
            if (failure.empty() && lock.failure) failure = lock.failure->text;
            fs::Descriptor(ready[1]).writeAll(failure.empty() ? "held" : failure);
            char byte;
            while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = fs::Descriptor(release[1]);
        fs::Descriptor(ready[0]).readAll(failure_, 4096);
        if (failure_ == "held") failure_.clear();
    }
    ~LockHolder() {
        release_.reset();
        int status = 0;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
    }
    // "" while the lock is held, else why the holder has none.
    const std::string& failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    fs::Descriptor release_;
    std::string failure_;
};

// The fixture: <tmp>/data/Cache, reachable by every user.
class CleanupLock : public ::testing::Test {
protected:
    void SetUp() override {
        testing::setMode(dir.path(), 0755);
        testing::writeFile(item + "/file.bin", "cache");
    }

    // While `holder` holds the lock, a cleanup here is refused within the wait limit, and
    // takes the lock once the holder has let go.
    void expectKeptOutBy(std::optional<LockHolder>& holder) {
        ASSERT_EQ(holder->failure(), "");
        {
            const auto start = Clock::now();
            const TargetLock refused = PlatformRemovalOperations().lockTarget(item);
            const auto waited = Clock::now() - start;
            EXPECT_EQ(failureText(refused.failure), busy(item));
            EXPECT_GE(waited, kWaitLimit);
            EXPECT_LT(waited, kWaitLimit + kLeeway);
        }
        holder.reset();
        EXPECT_EQ(failureText(PlatformRemovalOperations().lockTarget(item).failure), "");
    }

    testing::TempDir dir;
    const std::string item = dir / "data/Cache";
};

// One session of the user runs with XDG_RUNTIME_DIR, the other without (as under su or a
// remote login).
TEST_F(CleanupLock, KeepsOutAnotherSessionOfTheSameUser) {
    testing::makeDirs(dir / "runtime");
    ScopedVariable here("XDG_RUNTIME_DIR", std::nullopt);
    std::optional<LockHolder> holder;
    holder.emplace(item, [&] {
        ::setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        return std::string();
    });
    expectKeptOutBy(holder);
}

TEST_F(CleanupLock, KeepsOutAnotherUser) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "needs root to run the other cleanup as uid " << kOtherUser;
    testing::makeDirs(dir / "other-home");
    ASSERT_EQ(::chown((dir / "other-home").c_str(), kOtherUser, kOtherUser), 0);
    std::optional<LockHolder> holder;
    holder.emplace(item, [&] {
        locations::setHome(dir / "other-home");
        ::unsetenv("XDG_RUNTIME_DIR");
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            return std::string("setuid: ") + std::strerror(errno);
        return std::string();
    });
    expectKeptOutBy(holder);
}

// Whatever the runtime and cache folders hold, the lock is taken, and taking and releasing it
// leaves every byte as it was.
TEST_F(CleanupLock, NeedsNothingFromTheEnvironmentAndLeavesNothingBehind) {
    // A runtime folder whose "klarvesta" entry another user made: their folder when this runs
    // as root, else a file in its place.
    testing::makeDirs(dir / "runtime");
    if (testing::runningAsRoot()) {
        testing::makeDirs(dir / "runtime/klarvesta");
        ASSERT_EQ(::chown((dir / "runtime/klarvesta").c_str(), kOtherUser, kOtherUser), 0);
    } else {
        testing::writeFile(dir / "runtime/klarvesta", "");
    }
    testing::makeDirs(dir / "home");
    const std::optional<std::string> runtimes[] = {dir / "runtime", std::nullopt};
    for (const auto& runtime : runtimes) {
        ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", runtime);
        ScopedVariable cacheVariable("XDG_CACHE_HOME", std::nullopt);
        if (!runtime) locations::setHome(dir / "home");  // where a cleanup's own files would go without one
        const std::string before = testing::treeListing(dir.path());

        std::optional<TargetLock> lock(PlatformRemovalOperations().lockTarget(item));
        EXPECT_EQ(failureText(lock->failure), "") << runtime.value_or("no runtime folder");
        EXPECT_TRUE(lock->holder) << runtime.value_or("no runtime folder");
        lock.reset();

        locations::setHome("");
        EXPECT_EQ(testing::treeListing(dir.path()), before) << runtime.value_or("no runtime folder");
    }
}

// Whoever holds the folders of these findings, the refusals that need no item (artifact
// acknowledgment, protected place, overlap) are given as they are, at once; only the finding
// that passes them waits for the lock, and is left untouched.
TEST_F(CleanerTest, RefusalsThatNeedNoItemComeBeforeTheLock) {
    testing::makeDirs(dir / "home/.Trash/Old");
    FolderItem home = testing::selectedFinding(dir / "home", "Home");
    FolderItem trashed = testing::selectedFinding(dir / "home/.Trash/Old", "Trashed");
    FolderItem artifact = folder("Artifact", 1);
    artifact.kind = FindingKind::distributionArtifact;
    FolderItem outer = folder("Outer", 1);
    FolderItem inner = folder("Outer/Inner", 1);
    FolderItem gone = folder("Gone/Cache", 1);
    ASSERT_EQ(::rename((dir / "data/Gone").c_str(), (dir / "data/Moved").c_str()), 0);
    FolderItem free = folder("Free", 1);
    std::vector<fs::Descriptor> holders;
    for (const std::string& folder : {dir.path(), dir / "home/.Trash", dir / "data"}) {
        holders.emplace_back(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(::flock(holders.back().get(), LOCK_EX), 0) << folder;
    }
    const std::string before = testing::treeListing(dir.path());

    const auto start = Clock::now();
    CleanupResult result = run({home, trashed, artifact, outer, inner, gone, free});
    const auto took = Clock::now() - start;

    const std::string kProtected = "Path is protected or contains a symbolic link. Rescan and inspect it in Finder.";
    const std::string kOverlap = "Overlapping folders are selected. Select only the parent or its children and retry.";
    EXPECT_EQ(result.errors,
              (std::vector<std::string>{
                  "Home: " + kProtected,
                  "Trashed: " + kProtected,
                  "Artifact: Acknowledge that these distribution artifacts or debug symbols may be needed later "
                  "before removing them.",
                  "Outer: " + kOverlap,
                  "Outer/Inner: " + kOverlap,
                  "Gone/Cache: Folder is missing or changed since the scan. Rescan before removing it.",
                  "Free: " + busy(free.path),
              }));
    EXPECT_EQ(result.succeededCount, 0);
    EXPECT_LT(took, kWaitLimit + kLeeway) << "a refusal before the lock waited for it";
    EXPECT_EQ(testing::treeListing(dir.path()), before);
}

// The cleanup engine run as a user who may not read every folder.
class UnprivilegedCleanerTest : public CleanerTest {};

// The user's own folder that it may write to and search but not list (mode 0311): its items
// are removed by both methods.
TEST_F(UnprivilegedCleanerTest, AnItemInAFolderThatMayBeWrittenButNotListedIsRemoved) {
    ASSERT_FALSE(testing::runningAsRoot());
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        const std::string label = rawValue(method);
        const std::string folderPath = dir / ("data/Unlisted-" + label);
        FolderItem item = folder("Unlisted-" + label + "/Cache");
        testing::setMode(folderPath, 0311);

        CleanupResult result = run({item}, method);

        EXPECT_EQ(result.errors, std::vector<std::string>{}) << label;
        EXPECT_EQ(result.succeededCount, 1) << label;
        EXPECT_FALSE(fs::itemInfo(item.path)) << label;
        testing::setMode(folderPath, 0755);
    }
}

}  // namespace
}  // namespace klarvesta
