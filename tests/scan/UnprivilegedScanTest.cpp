// Unreadable folders: these run under an unprivileged user id (see tests/run-unprivileged.sh),
// because root reads every folder whatever its mode.
#include <gtest/gtest.h>

#include "ScanFixtures.h"
#include "scan/Scanner.h"

namespace klarvesta {
namespace {

using testing::kMiB;
using testing::makeFolderOfSize;
using testing::TempDir;

// 104,857,600 is 100 × 1,048,576, so kLarge is 100 MiB plus 4096 bytes; both large-data tests
// build folders of this size and expect the readable one to be reported.
constexpr std::int64_t kLarge = 104'857'600 + 4096;

TEST(UnprivilegedScan, UnlistableCacheFolderStillGivesTheToolCaches) {
    // Stops the test under root, where mode 0 would not keep the folder from being read.
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir home;
    makeFolderOfSize(home / "Library/Application Support/Code/CachedExtensionVSIXs", kMiB);
    makeFolderOfSize(home / "Library/Caches/com.example.ShipIt", 60 * kMiB);
    // Mode 0 takes away read and search permission, so nothing under Caches, ShipIt included, can
    // be listed, while the VS Code folder under Application Support is still reachable.
    testing::setMode(home / "Library/Caches", 0);

    auto items = Scanner::shared().scanSafeCaches(home.path(), fs::MountTable::read());

    // The unreadable Caches folder is skipped without failing the whole scan.
    EXPECT_EQ(testing::namesOf(items), std::vector<std::string>{"VS Code Extension Packages"});
}

TEST(UnprivilegedScan, UnlistableNdkFolderGivesNoNdkFinding) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir home;
    makeFolderOfSize(home / ".gradle/caches", kMiB);
    makeFolderOfSize(home / "Library/Android/sdk/ndk/21.4.7075529", kMiB);
    makeFolderOfSize(home / "Library/Android/sdk/ndk/26.1.10909125", kMiB);
    // With ndk unlistable, neither version folder can be seen, so no NDK finding appears, but
    // Gradle is still reported.
    testing::setMode(home / "Library/Android/sdk/ndk", 0);

    auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

    EXPECT_EQ(testing::namesOf(items), std::vector<std::string>{"Gradle Build & Dependency Caches"});
}

TEST(UnprivilegedScan, UnlistableVolumesFolderKeepsTheDyldFinding) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir root;
    testing::SystemRootOverride override(root.path());
    makeFolderOfSize(root / "Library/Developer/CoreSimulator/Caches/dyld", kMiB);
    makeFolderOfSize(root / "Library/Developer/CoreSimulator/Volumes/iOS_21A328", kMiB);
    // Locking Volumes drops the runtime findings but keeps the dyld cache, which lives elsewhere.
    testing::setMode(root / "Library/Developer/CoreSimulator/Volumes", 0);

    auto items = Scanner::shared().scanSimulatorCaches(fs::MountTable::read());

    EXPECT_EQ(testing::namesOf(items), std::vector<std::string>{"Simulator dyld Shared Cache"});
}

TEST(UnprivilegedScan, UnlistableSupportFolderSkipsOnlyThatContainer) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir home;
    const std::string containers = home / "Library/Containers/";
    makeFolderOfSize(containers + "com.example.aaa/Data/Library/Application Support/Locked", kLarge);
    makeFolderOfSize(containers + "com.example.bbb/Data/Library/Application Support/Open", kLarge);
    // Only aaa's Application Support is locked; bbb's folder is still reported, named as bundle
    // id, colon, folder name.
    testing::setMode(containers + "com.example.aaa/Data/Library/Application Support", 0);

    auto items = Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read());

    EXPECT_EQ(testing::namesOf(items), std::vector<std::string>{"com.example.bbb: Open"});
}

TEST(UnprivilegedScan, UnlistableContainersFolderGivesNothing) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir home;
    makeFolderOfSize(home / "Library/Containers/com.example.aaa/Data/Library/Application Support/Big", kLarge);
    // When Containers itself cannot be listed, no container can be reached and the result is
    // empty.
    testing::setMode(home / "Library/Containers", 0);

    EXPECT_TRUE(Scanner::shared().scanLargeApplicationData(home.path(), fs::MountTable::read()).empty());
}

TEST(UnprivilegedScan, PartlyUnreadableCacheCountsTheReadableBytes) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir home;
    makeFolderOfSize(home / ".npm/_cacache/readable", 2 * kMiB);
    makeFolderOfSize(home / ".npm/_cacache/locked", 5 * kMiB);
    // The locked 5 MiB subfolder is not counted: the finding holds the 2 MiB that could be read,
    // not 7 MiB.
    testing::setMode(home / ".npm/_cacache/locked", 0);

    auto items = Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read());

    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "npm Package Cache");
    EXPECT_EQ(items[0].size, 2 * kMiB);
}

}  // namespace
}  // namespace klarvesta
