#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/Descriptor.h"
#include "platform/RemovalLock.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

class RemovalLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::makeDirs(dir / "data/cache");
        testing::makeDirs(dir / "data/other");
        testing::makeDirs(dir / "elsewhere/cache");
    }
    testing::TempDir dir;
};

// A lock for `otherItem`, of the same folder as the item `first` holds, waits until `first` lets go.
void expectAnotherItemWaitsFor(std::optional<fs::RemovalLock::Attempt>& first, const std::string& otherItem) {
    std::atomic<bool> secondHeld{false};
    std::thread second([&] { secondHeld = fs::RemovalLock::acquire(otherItem).lock.has_value(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(secondHeld) << "a second item of the same folder did not wait";
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
}

TEST_F(RemovalLockTest, ASecondHolderOfTheSameFolderWaitsForTheFirst) {
    std::optional<fs::RemovalLock::Attempt> first(fs::RemovalLock::acquire(dir / "data/cache"));
    ASSERT_TRUE(first->lock) << failureText(first->failure);

    auto elsewhere = fs::RemovalLock::acquire(dir / "elsewhere/cache");
    EXPECT_TRUE(elsewhere.lock) << "an item of another folder must not wait: " << failureText(elsewhere.failure);

    expectAnotherItemWaitsFor(first, dir / "data/other");
}

TEST_F(RemovalLockTest, AFolderThatIsGoneOrALinkIsToldApart) {
    testing::makeSymlink(dir / "elsewhere", dir / "alias");
    for (const std::string relative : {"gone/cache", "alias/cache"}) {
        auto attempt = fs::RemovalLock::acquire(dir / relative);
        EXPECT_FALSE(attempt.lock) << relative;
        EXPECT_TRUE(attempt.folderMissing) << relative;
        EXPECT_TRUE(failureText(attempt.failure).starts_with("Could not lock " + dir / relative + " for removal: "))
            << failureText(attempt.failure);
    }
}

// Any process that can read the folder can hold its flock; the refusal says so, and names the
// folder.
TEST_F(RemovalLockTest, AFolderLockedByAnyProgramIsRefusedWithWhatIsKnown) {
    fs::Descriptor other(::open((dir / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.get(), LOCK_EX), 0);

    auto attempt = fs::RemovalLock::acquire(dir / "data/cache");

    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.folderMissing);
    EXPECT_EQ(failureText(attempt.failure), "Could not lock " + dir / "data/cache" +
                                                " for removal: another cleanup or another program holds a lock on " +
                                                dir / "data" + ".");
}

TEST_F(RemovalLockTest, TheLockIsOnTheItemsOwnFolder) {
    auto attempt = fs::RemovalLock::acquire(dir / "data/cache");
    ASSERT_TRUE(attempt.lock) << failureText(attempt.failure);
    EXPECT_TRUE(attempt.lock->onItemFolder());
    EXPECT_EQ(attempt.lock->folderPath(), dir / "data");
}

// The user's own folder that it may write to and search but not list (mode 0311): it cannot be
// opened for reading, so the lock is on the folder above, and two items there still take turns.
TEST(UnprivilegedRemovalLock, AFolderThatMayBeWrittenButNotListedIsLockedThroughTheFolderAbove) {
    ASSERT_FALSE(testing::runningAsRoot());
    testing::TempDir dir;
    testing::makeDirs(dir / "data/cache");
    testing::makeDirs(dir / "data/other");
    testing::setMode(dir / "data", 0311);

    std::optional<fs::RemovalLock::Attempt> first(fs::RemovalLock::acquire(dir / "data/cache"));
    ASSERT_TRUE(first->lock) << failureText(first->failure);
    EXPECT_FALSE(first->lock->onItemFolder());
    EXPECT_EQ(first->lock->folderPath(), dir.path());

    expectAnotherItemWaitsFor(first, dir / "data/other");
    testing::setMode(dir / "data", 0755);
}

}  // namespace
}  // namespace klarvesta
