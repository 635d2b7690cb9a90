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

using Clock = std::chrono::steady_clock;

class RemovalLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::makeDirs(dir / "data/cache");
        testing::makeDirs(dir / "data/other");
        testing::makeDirs(dir / "elsewhere/cache");
    }
    testing::TempDir dir;
};

TEST_F(RemovalLockTest, ASecondHolderOfTheSameFolderWaitsForTheFirst) {
    std::optional<fs::RemovalLock::Attempt> first(fs::RemovalLock::acquire(dir / "data/cache"));
    ASSERT_TRUE(first->lock) << failureText(first->failure);

    auto elsewhere = fs::RemovalLock::acquire(dir / "elsewhere/cache", std::chrono::milliseconds(0));
    EXPECT_TRUE(elsewhere.lock) << "an item of another folder must not wait: " << failureText(elsewhere.failure);

    std::atomic<bool> secondHeld{false};
    std::thread second([&] { secondHeld = fs::RemovalLock::acquire(dir / "data/other").lock.has_value(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(secondHeld) << "a second item of the same folder did not wait";
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
}

// Whoever holds the folder (here a plain flock on it, as any other process could take),
// the wait ends within its limit with the one text that says so.
TEST_F(RemovalLockTest, AHeldFolderRefusesWithinTheWaitLimit) {
    fs::Descriptor holder(::open((dir / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(holder.valid());
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

    const auto start = Clock::now();
    auto attempt = fs::RemovalLock::acquire(dir / "data/cache");
    const auto waited = Clock::now() - start;

    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.folderMissing);
    EXPECT_EQ(failureText(attempt.failure),
              "Could not lock " + dir / "data/cache" + " for removal: another cleanup is removing it.");
    EXPECT_GE(waited, fs::RemovalLock::kWaitLimit);
    EXPECT_LT(waited, fs::RemovalLock::kWaitLimit + std::chrono::milliseconds(500));

    holder.reset();
    EXPECT_TRUE(fs::RemovalLock::acquire(dir / "data/cache", std::chrono::milliseconds(0)).lock);
}

TEST_F(RemovalLockTest, AFolderThatIsGoneOrALinkIsToldApart) {
    testing::makeSymlink(dir / "elsewhere", dir / "alias");
    for (const std::string relative : {"gone/cache", "alias/cache"}) {
        auto attempt = fs::RemovalLock::acquire(dir / relative, std::chrono::milliseconds(0));
        EXPECT_FALSE(attempt.lock) << relative;
        EXPECT_TRUE(attempt.folderMissing) << relative;
        EXPECT_TRUE(failureText(attempt.failure).starts_with("Could not lock " + dir / relative + " for removal: "))
            << failureText(attempt.failure);
    }
}

}  // namespace
}  // namespace klarvesta
