// The re-check of a leftover finding before removal.
#include <gtest/gtest.h>

#include <filesystem>

#include "discovery/PluginLeftoverScanner.h"
#include "support/Fixture.h"
#include "support/PluginFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::makeApplication;
using testing::makeBundle;
using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;

// Cache path, relative to the temporary home, that SetUp fills and that the scan turns into the
// single finding each test here starts from.
const std::string kUAConnectCache = "Library/Caches/com.uaudio.ua-connect";
// The same refusal text is expected both when the finding has lost its leftover context and when
// its rule id is one the scanner does not know.
const std::string kRuleUnavailable = "The leftover rule is unavailable. Rescan before removal.";

class LeftoverRecheck : public ::testing::Test {
protected:
    // Plants one 4096-byte file so the cache folder has a size, then scans with no plugins and no
    // plugin-walk warnings; the shared Library sits under root and applications are looked for
    // under both root and home.
    void SetUp() override {
        makeAllocatedFile(home / (kUAConnectCache + "/data.bin"), 4096);
        PluginLeftoverEnvironment environment{
            home.path(), root / "Library", {root / "Applications", home / "Applications"}};
        auto result = PluginLeftoverScanner::scan({}, {}, environment, fs::MountTable::read());
        // ASSERT stops the test if the scan gives anything but one finding, so no test below
        // copies an empty or wrong item.
        ASSERT_EQ(result.items.size(), 1u);
        finding = result.items[0];
    }

    TempDir home;
    TempDir root;
    FolderItem finding;
};

TEST_F(LeftoverRecheck, UnchangedFindingMayBeRemoved) {
    // A finding re-checked with nothing changed since the scan gets nullopt, meaning removal is
    // not refused.
    EXPECT_EQ(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read()), std::nullopt);
}

TEST_F(LeftoverRecheck, UnknownRuleIsRefused) {
    FolderItem noContext = finding;
    // Resetting pluginLeftover drops both the rule id and the recorded environment, not just one
    // of them.
    noContext.pluginLeftover.reset();
    FolderItem unknownRule = finding;
    unknownRule.pluginLeftover->ruleID = "ua-connect-cache-v2";
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(noContext, fs::MountTable::read())), kRuleUnavailable);
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(unknownRule, fs::MountTable::read())), kRuleUnavailable);
}

// Each copy changes one thing: the path, the rule id (to a rule the scanner knows but which does
// not cover this path), or the recorded home; all three get the "no longer matches" text rather
// than the unknown-rule text.
TEST_F(LeftoverRecheck, PathOutsideTheRuleIsRefused) {
    const std::string text = "The target no longer matches its product-specific leftover rule. Rescan before removal.";
    FolderItem otherPath = finding;
    otherPath.path = home / "Library/Caches/com.other.app";
    FolderItem otherRule = finding;
    otherRule.pluginLeftover->ruleID = "thu-slate-cache-v1";
    FolderItem otherHome = finding;
    otherHome.pluginLeftover->environment.homePath = root.path();
    for (const auto* item : {&otherPath, &otherRule, &otherHome})
        EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(*item, fs::MountTable::read())), text);
}

TEST_F(LeftoverRecheck, NewlyInstalledOwnerIsRefused) {
    const std::string text =
        "A matching plugin or companion app is now installed. This possible leftover was left untouched; rescan to "
        "refresh the finding.";
    // An application named after the product, added under the home Applications folder after the
    // scan, is enough for revalidate to refuse.
    makeApplication(home / "Applications/UA Connect.app", std::nullopt, std::nullopt);
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read())), text);
}

TEST_F(LeftoverRecheck, NewlyInstalledVendorPluginInTheSharedLibraryIsRefused) {
    const std::string text =
        "A matching plugin or companion app is now installed. This possible leftover was left untouched; rescan to "
        "refresh the finding.";
    // The bundle's identifier shares only the vendor prefix com.uaudio., not the product, and it
    // sits in the shared Library under root; it still counts as an owner.
    makeBundle(root / "Library/Audio/Plug-Ins/Components/Comp.component",
               testing::stringDictionary({{"CFBundleIdentifier", "com.uaudio.comp"}}), 0);
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read())), text);
}

TEST_F(LeftoverRecheck, IncompleteOwnerSearchIsRefused) {
    const std::string text =
        "Plugin or application ownership could not be checked completely. This possible leftover was left untouched.";
    const std::string linkedVST3 = home / "Library/Audio/Plug-Ins/VST3";
    makeDirs(root / "elsewhere");
    makeDirs(home / "Library/Audio/Plug-Ins");
    // A symlink in place of a plugin folder makes the owner search count as incomplete, which
    // refuses removal.
    makeSymlink(root / "elsewhere", linkedVST3);
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read())), text);
    std::filesystem::remove(linkedVST3);
    // Once the link is gone the check passes again, so the refusal below comes only from the
    // linked application folder.
    ASSERT_EQ(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read()), std::nullopt);

    makeSymlink(root / "elsewhere", home / "Applications/Linked Folder");
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read())), text);
}

TEST_F(LeftoverRecheck, ProtectedContentAddedSinceTheScanIsRefused) {
    // A file written after the scan with "Preset" in its name makes the folder count as protected;
    // the scan-time result no longer holds.
    testing::writeFile(home / (kUAConnectCache + "/User Preset.json"), "{}");
    EXPECT_EQ(refusalText(PluginLeftoverScanner::revalidate(finding, fs::MountTable::read())),
              "The folder now contains protected content, links, or unreadable files and was left untouched.");
}

}  // namespace
}  // namespace klarvesta
