#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/Locations.h"
#include "platform/RemovalLock.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

class RemovalLockTest : public ::testing::Test {
protected:
    void SetUp() override { locations::setHome(dir / "home"); }
    void TearDown() override { locations::setHome(""); }
    testing::TempDir dir;
};

TEST_F(RemovalLockTest, ASecondHolderOfTheSamePathWaitsForTheFirst) {
    std::optional<Result<fs::RemovalLock>> first(fs::RemovalLock::acquire("/data/cache"));
    ASSERT_TRUE(first->ok()) << first->failure().text;
    EXPECT_EQ(fs::RemovalLock::lockFileFor("/data/cache").rfind(dir / "home/.cache/klarvesta/locks/", 0), 0u);

    auto other = fs::RemovalLock::acquire("/data/other");
    EXPECT_TRUE(other.ok()) << "another path must not wait: " << other.failure().text;

    std::atomic<bool> secondHeld{false};
    std::thread second([&] {
        auto lock = fs::RemovalLock::acquire("/data/cache");
        secondHeld = lock.ok();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(secondHeld) << "the second holder did not wait";
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
}

TEST_F(RemovalLockTest, ALockFolderThatIsNotARealFolderIsRefused) {
    testing::makeDirs(dir / "elsewhere");
    testing::makeDirs(dir / "home/.cache/klarvesta");
    testing::makeSymlink(dir / "elsewhere", dir / "home/.cache/klarvesta/locks");
    auto lock = fs::RemovalLock::acquire("/data/cache");
    EXPECT_FALSE(lock.ok());
    EXPECT_NE(lock.failure().text.find("Could not lock /data/cache for removal: "), std::string::npos)
        << lock.failure().text;
}

}  // namespace
}  // namespace klarvesta
