// What the engine must never do: follow a link out of a tree, remove through a link that
// replaced the scanned folder, or remove a protected place.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/CleanupFixtures.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;

constexpr const char* kProtected = "Path is protected or contains a symbolic link. Rescan and inspect it in Finder.";

bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

TEST_F(CleanerTest, LinkInsideARemovedTreeLeavesTheOutsideFolderIntact) {
    testing::writeFile(dir / "outside/precious.txt", "keep me");
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        const std::string name = "Tree-" + rawValue(method);
        testing::makeSymlink(dir / "outside", dir / ("data/" + name + "/nested/to-outside"));
        testing::makeSymlink(dir / "outside/precious.txt", dir / ("data/" + name + "/to-file"));
        FolderItem item = folder(name);

        CleanupResult result = run({item}, method);

        EXPECT_EQ(result.succeededCount, 1) << rawValue(method);
        EXPECT_FALSE(present(item.path)) << rawValue(method);
        EXPECT_EQ(fs::readFile(dir / "outside/precious.txt", 100), "keep me") << rawValue(method);
    }
}

TEST_F(CleanerTest, TargetSwappedForALinkAfterTheScanIsRefused) {
    testing::writeFile(dir / "outside/precious.txt", "keep me");
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        FolderItem item = folder("Swapped-" + rawValue(method));
        ASSERT_EQ(::rename(item.path.c_str(), (item.path + "-scanned").c_str()), 0);
        testing::makeSymlink(dir / "outside", item.path);

        CleanupResult result = run({item}, method);

        EXPECT_EQ(result.errors, (std::vector<std::string>{item.name + ": " + kProtected})) << rawValue(method);
        EXPECT_TRUE(present(item.path)) << rawValue(method);
        EXPECT_EQ(fs::readFile(dir / "outside/precious.txt", 100), "keep me") << rawValue(method);
    }
}

TEST_F(CleanerTest, APathNotInStandardFormIsRefused) {
    // "data/link/../Victim" names elsewhere/Victim to the kernel (and so to its snapshot) but
    // data/Victim once standardized; neither may be removed through it.
    testing::writeFile(dir / "data/Victim/file.bin", "standardized target");
    testing::writeFile(dir / "elsewhere/Victim/file.bin", "kernel target");
    testing::makeDirs(dir / "elsewhere/sub");
    testing::makeSymlink(dir / "elsewhere/sub", dir / "data/link");
    FolderItem item;
    item.id = Uuid::random();
    item.name = "Dotted";
    item.path = dir / "data/link/../Victim";
    item.snapshot = FileSnapshot::capture(item.path);
    item.size = 1;
    item.isSelected = true;
    ASSERT_TRUE(item.snapshot);
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        CleanupResult result = run({item}, method);
        EXPECT_EQ(result.errors, (std::vector<std::string>{"Dotted: " + std::string(kProtected)})) << rawValue(method);
        EXPECT_TRUE(present(dir / "data/Victim/file.bin"));
        EXPECT_TRUE(present(dir / "elsewhere/Victim/file.bin"));
    }
}

TEST_F(CleanerTest, ProtectedPlacesAreRefusedEvenWhenAFindingNamesThem) {
    testing::makeDirs(dir / "home/Library/Caches");
    testing::makeDirs(dir / "home/.Trash/old");
    testing::makeDirs(dir / "home/.local/share/Trash/files");
    const std::vector<std::string> places = {
        dir / "home", dir.path(), "/", "/Users", "/Library", "/tmp", dir / "home/Library", dir / "home/.Trash",
        dir / "home/.Trash/old", dir / "home/.local/share/Trash",
    };
    std::vector<std::string> touched;
    auto record = [&touched](const std::string& path) {
        touched.push_back(path);
        return std::optional<Failure>();
    };
    auto recordRemoval = [&record](const std::string& path, const fs::ItemInfo&, const fs::MountTable&) {
        return record(path);
    };
    auto noLock = [](const std::string&) { return TargetLock{}; };
    operations = testing::RemovalAnswers{recordRemoval, recordRemoval, record, noLock};
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        std::vector<FolderItem> items;
        for (const auto& place : places) {
            FolderItem item = testing::selectedFinding(place, place);
            items.push_back(item);
        }
        // One at a time, so that the overlap test cannot be what refuses them.
        for (const auto& item : items) {
            CleanupResult result = run({item}, method);
            EXPECT_EQ(result.errors, (std::vector<std::string>{item.name + ": " + kProtected})) << item.path;
        }
    }
    EXPECT_TRUE(touched.empty());
}

TEST_F(CleanerTest, AFolderInsideTheUsersLibraryMayBeRemoved) {
    testing::makeAllocatedFile(dir / "home/Library/Caches/com.example.app/blob", 4096);
    FolderItem item = testing::selectedFinding(dir / "home/Library/Caches/com.example.app", "Example");

    CleanupResult result = run({item}, RemovalMethod::trash);

    EXPECT_EQ(result.succeededCount, 1) << (result.errors.empty() ? "" : result.errors[0]);
    EXPECT_FALSE(present(item.path));
}

}  // namespace
}  // namespace klarvesta
