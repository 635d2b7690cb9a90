#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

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

TEST_F(RemovalLockTest, ASecondHolderOfTheSameFolderWaitsForTheFirst) {
    std::optional<fs::RemovalLock::Attempt> first(fs::RemovalLock::acquire(dir / "data/cache"));
    ASSERT_TRUE(first->lock) << failureText(first->failure);

    auto elsewhere = fs::RemovalLock::acquire(dir / "elsewhere/cache");
    EXPECT_TRUE(elsewhere.lock) << "an item of another folder must not wait: " << failureText(elsewhere.failure);

    std::atomic<bool> secondHeld{false};
    std::thread second([&] { secondHeld = fs::RemovalLock::acquire(dir / "data/other").lock.has_value(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(secondHeld) << "a second item of the same folder did not wait";
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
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

}  // namespace
}  // namespace klarvesta
