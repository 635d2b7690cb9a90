// The file system changing under a cleanup: another process swaps the target or a folder above
// it between the last check and the removal, or a second cleanup of the same finding runs at
// the same time. The swaps run at the moment between the checks and the removal, by wrapping
// the platform's own operations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "support/CleanupFixtures.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;

constexpr const char* kChanged = "Folder is missing or changed since the scan. Rescan before removing it.";

bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

void renameOrFail(const std::string& from, const std::string& to) {
    ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0) << from << " -> " << to;
}

const RemovalMethod kMethods[] = {RemovalMethod::trash, RemovalMethod::permanent};

// Runs `swap` right before the platform's removal by `method`, then records the listing of the
// whole fixture as the swap left it.
class SwapBeforeRemoval : public CleanerTest {
protected:
    void wrap(RemovalMethod method, std::function<void()> swap) {
        const testing::RemovalAnswers platform = testing::platformRemovalAnswers();
        auto real = method == RemovalMethod::trash ? platform.moveToTrash : platform.removePermanently;
        auto wrapped = [this, real, swap](const std::string& path, const fs::ItemInfo& expected,
                                          const fs::MountTable& mounts) {
            swap();
            afterSwap = testing::treeListing(dir.path());
            return real(path, expected, mounts);
        };
        (method == RemovalMethod::trash ? operations.moveToTrash : operations.removePermanently) = wrapped;
    }

    std::string afterSwap;
};

TEST_F(SwapBeforeRemoval, AnOutsideFolderSwappedInAfterTheLastCheckIsLeftAlone) {
    for (RemovalMethod method : kMethods) {
        const std::string label = rawValue(method);
        FolderItem item = folder("Target-" + label);
        testing::writeFile(dir / ("outside-" + label + "/precious.txt"), "keep me");
        wrap(method, [&] {
            renameOrFail(item.path, item.path + "-away");
            renameOrFail(dir / ("outside-" + label), item.path);
        });

        CleanupResult result = run({item}, method);

        EXPECT_EQ(result.errors, (std::vector<std::string>{item.name + ": " + kChanged})) << label;
        EXPECT_EQ(result.succeededCount, 0) << label;
        EXPECT_EQ(testing::treeListing(dir.path()), afterSwap) << label;
        EXPECT_EQ(fs::readFile(item.path + "/precious.txt", 100), "keep me") << label;
    }
}

TEST_F(SwapBeforeRemoval, AFolderAboveTheTargetSwappedForALinkIsNotFollowed) {
    for (RemovalMethod method : kMethods) {
        const std::string label = rawValue(method);
        FolderItem item = folder("Parent-" + label + "/Target");
        const std::string parent = dir / ("data/Parent-" + label);
        // Elsewhere holds a folder of the same name, which the link would lead to.
        testing::writeFile(dir / ("elsewhere-" + label + "/Target/precious.txt"), "keep me");
        wrap(method, [&] {
            renameOrFail(parent, parent + "-away");
            testing::makeSymlink(dir / ("elsewhere-" + label), parent);
        });

        CleanupResult result = run({item}, method);

        EXPECT_EQ(result.errors, (std::vector<std::string>{item.name + ": " + kChanged})) << label;
        EXPECT_EQ(testing::treeListing(dir.path()), afterSwap) << label;
        EXPECT_EQ(fs::readFile(dir / ("elsewhere-" + label + "/Target/precious.txt"), 100), "keep me") << label;
    }
}

TEST_F(CleanerTest, AnEmptiedFolderIsNotRecreatedThroughALinkSwappedInAbove) {
    for (RemovalMethod method : kMethods) {
        const std::string label = rawValue(method);
        FolderItem item = folder("Parent-" + label + "/Cache");
        item.recreateFolderAfterDelete = true;
        const std::string parent = dir / ("data/Parent-" + label);
        testing::makeDirs(dir / ("elsewhere-" + label));
        const testing::RemovalAnswers platform = testing::platformRemovalAnswers();
        auto real = method == RemovalMethod::trash ? platform.moveToTrash : platform.removePermanently;
        (method == RemovalMethod::trash ? operations.moveToTrash : operations.removePermanently) =
            [&, real](const std::string& path, const fs::ItemInfo& expected, const fs::MountTable& mounts) {
                auto failure = real(path, expected, mounts);
                renameOrFail(parent, parent + "-away");
                testing::makeSymlink(dir / ("elsewhere-" + label), parent);
                return failure;
            };

        CleanupResult result = run({item}, method);

        EXPECT_EQ(result.succeededCount, 1) << label;
        ASSERT_EQ(result.warnings.size(), 1u) << label;
        EXPECT_TRUE(result.warnings[0].starts_with("Removed " + item.name + ", but could not recreate its empty folder: "))
            << result.warnings[0];
        EXPECT_FALSE(present(dir / ("elsewhere-" + label + "/Cache"))) << label;
    }
}

// Two cleanups of the same finding: the second waits for the first before it looks at the item,
// and then finds it changed (it is the re-created empty folder), so it neither removes it nor
// counts it.
TEST_F(CleanerTest, ASecondCleanupOfTheSameFindingWaitsAndIsRefused) {
    for (RemovalMethod method : kMethods) {
        const std::string label = rawValue(method);
        FolderItem item = folder("Cache-" + label, 16384);
        item.recreateFolderAfterDelete = true;
        item.kind = FindingKind::pluginLeftover;  // so that the second run's look at the item is visible
        const std::int64_t bytes = testing::allocatedBytes(item.path + "/file.bin");

        auto secondCalls = std::make_shared<testing::RecheckCalls>();
        CleanupResult second;
        std::thread secondRun;
        std::atomic<bool> secondCheckedEarly{false};
        const testing::RemovalAnswers platform = testing::platformRemovalAnswers();
        auto real = method == RemovalMethod::trash ? platform.moveToTrash : platform.removePermanently;
        (method == RemovalMethod::trash ? operations.moveToTrash : operations.removePermanently) =
            [&, real](const std::string& path, const fs::ItemInfo& expected, const fs::MountTable& mounts) {
                // The first run has passed its checks; the second starts now and must wait.
                secondRun = std::thread([&] {
                    second = testing::scriptedCleaner(testing::passingRechecks(secondCalls), platform)
                                 .remove({item}, method, false, {});
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                secondCheckedEarly = secondCalls->revalidateLeftover > 0;
                return real(path, expected, mounts);
            };

        CleanupResult first = run({item}, method);
        secondRun.join();

        EXPECT_FALSE(secondCheckedEarly) << label << ": the second cleanup checked the item while the first removed it";
        EXPECT_EQ(first.succeededCount, 1) << label;
        EXPECT_EQ(first.removedBytes, bytes) << label;
        EXPECT_EQ(second.succeededCount, 0) << label;
        EXPECT_EQ(second.removedBytes, 0) << label;
        EXPECT_EQ(second.errors, (std::vector<std::string>{item.name + ": " + kChanged})) << label;
        auto entries = fs::listDirectory(item.path);
        ASSERT_TRUE(entries.has_value()) << label << ": the re-created folder is gone";
        EXPECT_TRUE(entries->empty()) << label;
    }
}

}  // namespace
}  // namespace klarvesta
