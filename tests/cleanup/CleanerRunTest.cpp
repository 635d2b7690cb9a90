// The run as a whole: selection, repeats, progress, removal by method and bookkeeping.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Removal.h"
#include "platform/Trash.h"
#include "support/CleanupFixtures.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;

bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

TEST_F(CleanerTest, EmptySelectionTouchesNothingAndReportsNothing) {
    FolderItem item = folder("Cache");
    item.isSelected = false;

    CleanupResult result = run({item}, RemovalMethod::permanent);

    EXPECT_EQ(result.removedBytes, 0);
    EXPECT_EQ(result.succeededCount, 0);
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_TRUE(result.errors.empty() && result.warnings.empty() && result.succeededPaths.empty());
    EXPECT_EQ(result.method, RemovalMethod::permanent);
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_TRUE(present(item.path));
}

TEST_F(CleanerTest, RemovesOnlySelectedFindingsAndCountsTheFreshMeasurement) {
    FolderItem grown = folder("Grown", 4096);
    testing::makeAllocatedFile(grown.path + "/later.bin", 1 << 20);  // grew after the scan, same folder
    grown.snapshot = FileSnapshot::capture(grown.path);
    FolderItem plain = folder("Plain", 8192);
    FolderItem unselected = folder("Unselected");
    unselected.isSelected = false;
    const std::int64_t expected = testing::allocatedBytes(grown.path + "/file.bin") +
                                  testing::allocatedBytes(grown.path + "/later.bin") +
                                  testing::allocatedBytes(plain.path + "/file.bin");

    CleanupResult result = run({grown, unselected, plain});

    EXPECT_EQ(result.removedBytes, expected);
    EXPECT_EQ(result.succeededCount, 2);
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_EQ(result.succeededPaths, (std::vector<std::string>{grown.path, plain.path}));
    EXPECT_FALSE(present(grown.path));
    EXPECT_FALSE(present(plain.path));
    EXPECT_TRUE(present(unselected.path));
}

TEST_F(CleanerTest, TrashMethodMovesTheFolderIntoTheHomeTrash) {
    FolderItem item = folder("Cache");

    CleanupResult result = run({item}, RemovalMethod::trash);

    EXPECT_EQ(result.succeededCount, 1);
    EXPECT_EQ(result.method, RemovalMethod::trash);
    EXPECT_FALSE(present(item.path));
    EXPECT_TRUE(present(trash::homeTrashPath() + "/files/Cache/file.bin"));
    EXPECT_TRUE(present(trash::homeTrashPath() + "/info/Cache.trashinfo"));
}

TEST_F(CleanerTest, RepeatsAreSkippedWithoutProgressOrCounts) {
    FolderItem a = folder("A");
    FolderItem b = folder("B");
    FolderItem aAgain = a;
    aAgain.id = Uuid::random();
    aAgain.name = "A again";
    struct Case {
        std::string label;
        std::vector<FolderItem> items;
        std::vector<std::pair<std::string, double>> reports;
    };
    const Case cases[] = {
        {"repeat last", {a, b, aAgain}, {{a.path, 0.0}, {a.path, 1.0 / 3}, {b.path, 1.0 / 3}, {b.path, 2.0 / 3}}},
        {"repeat in the middle", {a, aAgain, b}, {{a.path, 0.0}, {a.path, 1.0 / 3}, {b.path, 2.0 / 3}, {b.path, 1.0}}},
    };
    for (const auto& c : cases) {
        operations.removePermanently = [](const std::string&, const fs::ItemInfo&, const fs::MountTable&) {
            return std::optional<Failure>();
        };
        progress.reports.clear();

        CleanupResult result = run(c.items);

        EXPECT_EQ(result.succeededCount, 2) << c.label;
        EXPECT_EQ(result.failedCount, 0) << c.label;
        EXPECT_EQ(result.succeededPaths, (std::vector<std::string>{a.path, b.path})) << c.label;
        EXPECT_EQ(progress.reports, c.reports) << c.label;
    }
}

TEST_F(CleanerTest, OverlappingSelectionsAreRefusedBothWaysButPrefixSiblingsAreNot) {
    const std::string overlap =
        "Overlapping folders are selected. Select only the parent or its children and retry.";
    FolderItem child = folder("Parent/Child");
    FolderItem parent = folder("Parent");
    FolderItem unselectedChild = folder("Node_modules/Inner");
    unselectedChild.isSelected = false;
    FolderItem sibling = folder("Node");
    FolderItem prefixSibling = folder("Node_modules");

    CleanupResult result = run({child, sibling, parent, prefixSibling, unselectedChild});

    EXPECT_EQ(result.errors, (std::vector<std::string>{"Parent/Child: " + overlap, "Parent: " + overlap}));
    EXPECT_EQ(result.succeededPaths, (std::vector<std::string>{sibling.path, prefixSibling.path}));
    EXPECT_TRUE(present(child.path + "/file.bin"));
}

TEST_F(CleanerTest, RecreatesEmptiedCacheFoldersForBothMethods) {
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        FolderItem item = folder("Recreated-" + rawValue(method));
        item.recreateFolderAfterDelete = true;

        CleanupResult result = run({item}, method);

        EXPECT_EQ(result.succeededCount, 1) << rawValue(method);
        EXPECT_TRUE(result.warnings.empty()) << rawValue(method);
        auto entries = fs::listDirectory(item.path);
        ASSERT_TRUE(entries.has_value()) << rawValue(method);
        EXPECT_TRUE(entries->empty()) << rawValue(method);
    }
}

TEST_F(CleanerTest, FailedRecreationIsAWarningAndTheRemovalStillCounts) {
    FolderItem item = folder("Cache", 16384);
    item.recreateFolderAfterDelete = true;
    const std::int64_t bytes = testing::allocatedBytes(item.path + "/file.bin");
    // The folder's parent turns into a file once the folder is gone, so it cannot come back.
    const std::string parent = dir / "data";
    operations.removePermanently = [parent](const std::string&, const fs::ItemInfo&, const fs::MountTable& mounts) {
        auto outcome = fs::removeItem(parent, mounts);
        testing::writeFile(parent, "");
        return outcome.failure;
    };

    CleanupResult result = run({item});

    EXPECT_EQ(result.succeededCount, 1);
    EXPECT_EQ(result.failedCount, 0);
    EXPECT_EQ(result.removedBytes, bytes);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0], "Removed Cache, but could not recreate its empty folder: Could not create " +
                                      item.path + ": Not a directory");
}

TEST_F(CleanerTest, FailedRemovalIsCountedWithThePlatformMessage) {
    FolderItem item = folder("Cache");
    operations.moveToTrash = [](const std::string&, const fs::ItemInfo&, const fs::MountTable&) {
        return std::optional<Failure>(Failure{"the volume is busy"});
    };

    CleanupResult result = run({item}, RemovalMethod::trash);

    EXPECT_EQ(result.failedCount, 1);
    EXPECT_EQ(result.succeededCount, 0);
    EXPECT_EQ(result.removedBytes, 0);
    EXPECT_EQ(result.errors, (std::vector<std::string>{"Cache: the volume is busy"}));
    EXPECT_TRUE(result.succeededPaths.empty());
    EXPECT_EQ(progress.reports.back(), (std::pair<std::string, double>{item.path, 1.0}));
}

TEST_F(CleanerTest, EveryFindingRefusedGivesOneLinePerFindingInOrder) {
    FolderItem first = folder("First");
    first.removalRestriction = "Still in use.";
    FolderItem second = folder("Second");
    second.requiresSudo = true;
    FolderItem third = folder("Third");
    third.snapshot.reset();

    CleanupResult result = run({first, second, third});

    EXPECT_EQ(result.removedBytes, 0);
    EXPECT_EQ(result.succeededCount, 0);
    EXPECT_EQ(result.failedCount, 3);
    EXPECT_EQ(result.errors,
              (std::vector<std::string>{
                  "First: Still in use.",
                  "Second: Administrator access is required. This item was left untouched; reveal it in Finder to "
                  "manage it.",
                  "Third: Folder is missing or changed since the scan. Rescan before removing it."}));
    EXPECT_NE(result.summary().find("3 item(s) were not removed:\nFirst: Still in use.\n"), std::string::npos);
    EXPECT_TRUE(present(first.path) && present(second.path) && present(third.path));
}

}  // namespace
}  // namespace klarvesta
