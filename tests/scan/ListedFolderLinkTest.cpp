// A folder that a location scan lists may be a link to a readable folder: it is listed through
// the link, while an entry inside that is itself a link still measures 0 and gives nothing.
#include <gtest/gtest.h>

#include <functional>

#include "ScanFixtures.h"
#include "scan/Scanner.h"

namespace klarvesta {
namespace {

using testing::kMiB;
using testing::makeFolderOfSize;
using testing::TempDir;

struct LinkedListing {
    const char* label;
    std::string listedFolder;  // relative to the fixture folder (home and system root alike)
    std::string entry;         // relative to the listed folder: the one item expected to be found
    std::string linkedEntry;   // relative to the listed folder: a link to a folder just as large
    std::int64_t size;
    std::string expectedName;
    std::function<std::vector<FolderItem>(const std::string& base)> scan;
};

const std::string kSupport = "com.example.editor/Data/Library/Application Support";

TEST(ListedFolderLink, EachListedFolderIsListedThroughALinkButNoEntryIsFollowed) {
    const std::vector<LinkedListing> cases = {
        {"cache folder", "Library/Caches", "com.example.ShipIt", "my-updater", 51 * kMiB, "com.example.ShipIt",
         [](const std::string& home) { return Scanner::shared().scanSafeCaches(home, fs::MountTable::read()); }},
        // The linked version is the highest one, which is only named, never measured.
        {"NDK folder", "Library/Android/sdk/ndk", "21.4.7075529", "26.1.10909125", kMiB,
         "Android NDK 21.4.7075529 (Older Version)",
         [](const std::string& home) { return Scanner::shared().scanDeveloperCaches(home, fs::MountTable::read()); }},
        {"runtime volumes folder", "Library/Developer/CoreSimulator/Volumes", "iOS_21A328", "iOS_19A339", kMiB,
         "iOS Simulator Runtime (iOS_21A328)",
         [](const std::string& root) {
             testing::SystemRootOverride override(root);
             return Scanner::shared().scanSimulatorCaches(fs::MountTable::read());
         }},
        {"containers folder", "Library/Containers", kSupport + "/Projects", kSupport + "/Linked", 101 * kMiB,
         "com.example.editor: Projects",
         [](const std::string& home) { return Scanner::shared().scanLargeApplicationData(home, fs::MountTable::read()); }},
        {"support folder", "Library/Containers/" + kSupport, "Projects", "Linked", 101 * kMiB,
         "com.example.editor: Projects",
         [](const std::string& home) { return Scanner::shared().scanLargeApplicationData(home, fs::MountTable::read()); }},
    };
    for (const LinkedListing& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir base;
        const std::string real = base / "real";
        makeFolderOfSize(paths::append(real, c.entry), c.size);
        makeFolderOfSize(base / "other", c.size);
        testing::makeSymlink(base / "other", paths::append(real, c.linkedEntry));
        testing::makeDirs(paths::parent(base / c.listedFolder));
        testing::makeSymlink(real, base / c.listedFolder);

        const std::vector<FolderItem> items = c.scan(base.path());

        EXPECT_EQ(items.size(), 1u);
        if (items.size() != 1) continue;
        EXPECT_EQ(items[0].name, c.expectedName);
        EXPECT_EQ(items[0].path, base / (c.listedFolder + "/" + c.entry));
        EXPECT_EQ(items[0].size, c.size);
    }
}

}  // namespace
}  // namespace klarvesta
