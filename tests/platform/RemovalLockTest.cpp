#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    std::string error;
    auto first = fs::RemovalLock::acquire("/data/cache", error);
    ASSERT_TRUE(first.has_value()) << error;
    EXPECT_EQ(fs::RemovalLock::lockFileFor("/data/cache").rfind(dir / "home/.cache/klarvesta/locks/", 0), 0u);

    std::string otherError;
    auto other = fs::RemovalLock::acquire("/data/other", otherError);
    EXPECT_TRUE(other.has_value()) << "another path must not wait: " << otherError;

    std::atomic<bool> secondHeld{false};
    std::thread second([&] {
        std::string secondError;
        auto lock = fs::RemovalLock::acquire("/data/cache", secondError);
        secondHeld = lock.has_value();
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
    std::string error;
    EXPECT_FALSE(fs::RemovalLock::acquire("/data/cache", error).has_value());
    EXPECT_NE(error.find("Could not lock /data/cache for removal: "), std::string::npos) << error;
}

}  // namespace
}  // namespace klarvesta
