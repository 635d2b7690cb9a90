// Permission cases of the leftover discoverer; they run under an unprivileged user id.
#include <gtest/gtest.h>

#include "discovery/PluginLeftoverScanner.h"
#include "discovery/PluginLeftoverScannerInternal.h"
#include "model/AllocatedSize.h"
#include "support/Fixture.h"
#include "support/PluginFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::makeApplication;
using testing::makeDirs;
using testing::runningAsRoot;
using testing::setMode;
using testing::TempDir;

// Relative path of the cache folder that every Tree plants and that the scan would otherwise
// report.
const std::string kUAConnectCache = "Library/Caches/com.uaudio.ua-connect";

struct Tree {
    // Each Tree starts with a 4096-byte file in the cache, so without a permission problem the
    // scan gives one finding.
    Tree() { makeAllocatedFile(home / (kUAConnectCache + "/data.bin"), 4096); }
    PluginLeftoverEnvironment environment() const {
        return {home.path(), root / "Library", {root / "Applications", home / "Applications"}};
    }
    // Path of an entry inside the planted cache folder.
    std::string cache(const std::string& relative) const { return home / (kUAConnectCache + "/" + relative); }

    TempDir home;
    TempDir root;
};

TEST(UnprivilegedLeftoverScan, UnreadableApplicationFolderSkipsTheSuggestions) {
    // File modes do not block root, so these cases would not test anything when run as root.
    ASSERT_FALSE(runningAsRoot());
    Tree tree;
    makeApplication(tree.root / "Applications/Locked/Tool.app", "com.acme.tool", std::nullopt);
    // Mode 0 makes the folder holding an application unreadable; the scan then skips every
    // suggestion and, after the skip warning, names that folder.
    setMode(tree.root / "Applications/Locked", 0);

    auto result = PluginLeftoverScanner::scan({}, {}, tree.environment(), fs::MountTable::read());

    EXPECT_TRUE(result.items.empty());
    EXPECT_EQ(result.warnings,
              (std::vector<std::string>{
                  "Possible plugin leftover checks were skipped because some plugin or application locations could "
                  "not be inspected. No absence of an owner is assumed.",
                  "Application folder could not be inspected: " + tree.root / "Applications/Locked"}));
}

TEST(UnprivilegedLeftoverScan, UnreadableEntryIsProtectedContent) {
    ASSERT_FALSE(runningAsRoot());
    Tree tree;
    makeAllocatedFile(tree.cache("Locked/file.bin"), 4096);
    // A subfolder that cannot be read counts as protected content, so the folder is reported in a
    // warning rather than dropped silently.
    setMode(tree.cache("Locked"), 0);

    auto result = PluginLeftoverScanner::scan({}, {}, tree.environment(), fs::MountTable::read());

    EXPECT_TRUE(result.items.empty());
    EXPECT_EQ(result.warnings, std::vector<std::string>{"Left untouched: " + tree.home / kUAConnectCache +
                                                        " contains protected content, links, or unreadable files."});
}

TEST(UnprivilegedLeftoverScan, PartialMeasurementGivesNothingSilently) {
    ASSERT_FALSE(runningAsRoot());
    Tree tree;
    // Listable but not searchable: the names and types can be read, the sizes cannot.
    makeAllocatedFile(tree.cache("Unsearchable/file.bin"), 4096);
    // Read without execute permission: the protected-content check can list the names and passes,
    // but the size cannot be measured in full.
    setMode(tree.cache("Unsearchable"), 0444);
    ASSERT_FALSE(plugin_leftover::containsProtectedContent(tree.home / kUAConnectCache));
    // Both preconditions are asserted, so the silent empty result below is known to come from the
    // incomplete measurement alone.
    ASSERT_FALSE(allocatedSize(tree.home / kUAConnectCache).isComplete);

    auto result = PluginLeftoverScanner::scan({}, {}, tree.environment(), fs::MountTable::read());

    EXPECT_TRUE(result.items.empty());
    EXPECT_TRUE(result.warnings.empty());
}

TEST(UnprivilegedLeftoverRecheck, UnreadablePlacesRefuseRemoval) {
    ASSERT_FALSE(runningAsRoot());
    Tree tree;
    auto result = PluginLeftoverScanner::scan({}, {}, tree.environment(), fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 1u);
    const FolderItem& finding = result.items[0];

    const std::string pluginFolder = tree.root / "Library/Audio/Plug-Ins/VST";
    makeDirs(pluginFolder);
    // An unreadable plugin folder in the shared Library makes the owner search incomplete, so the
    // re-check refuses.
    setMode(pluginFolder, 0);
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read())),
              "Plugin or application ownership could not be checked completely. This possible leftover was left "
              "untouched.");
    // The mode is restored so that the second refusal comes only from the locked folder inside the
    // cache.
    setMode(pluginFolder, 0755);

    makeDirs(tree.cache("Locked"));
    // A locked, empty subfolder added after the scan is enough to make the folder count as
    // protected.
    setMode(tree.cache("Locked"), 0);
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read())),
              "The folder now contains protected content, links, or unreadable files and was left untouched.");
}

}  // namespace
}  // namespace klarvesta
