/*
 * Tests the finding record: equality must compare every field, and makeFinding must standardize a
 * path by text, snapshot only a non-link item and leave unpassed fields at their defaults. For
 * equality, a fully populated base item is copied, one field of the copy is changed, and the copy
 * must then compare unequal. The makeFinding tests build real folders and links under a TempDir,
 * so the path and snapshot rules are checked against the disk.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/FolderItem.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

// Every field gets a non-default value and every optional is filled. This lets each change in the
// equality table move exactly one field, or reset an optional, away from a known state.
FolderItem fullFinding() {
    FolderItem item;
    item.id = Uuid::random();
    item.name = "Synth";
    item.path = "/Library/Audio/Plug-Ins/VST3/Synth.vst3";
    item.snapshot = FileSnapshot{1, 2, 3.0};
    item.size = 4096;
    item.category = CleanupCategory::dormantPlugins;
    item.safetyTier = SafetyTier::caution;
    item.subtitle = "VST3";
    item.isSelected = true;
    item.recreateFolderAfterDelete = true;
    item.cliCommand = "cmd";
    item.requiresSudo = true;
    item.kind = FindingKind::installedPlugin;
    item.projectPath = "/p";
    item.audioPlugin = AudioPluginMetadata{"Synth", "Vendor", false, "1.0", AudioPluginFormat::vst3, "com.v.s",
                                           true, 0, std::nullopt};
    item.pluginLeftover = PluginLeftoverContext{"rule", {"/Users/a", "/Library", {"/Applications"}}};
    item.adobeCacheType = AdobeCacheType::premiereMedia;
    // An empty restriction is still present, so resetting it to nullopt must compare unequal:
    // present-but-empty differs from absent.
    item.removalRestriction = "";
    item.aerialAssetID = "A";
    item.aerialSelectionStorePath = "/s";
    return item;
}

TEST(FolderItem, EveryOneOfTheTwentyFieldsTakesPartInEquality) {
    // Each entry names the field for the failure message and mutates one field. Snapshot has two
    // entries, one for absence and one for its inner modified value. The snapshot, audioPlugin and
    // pluginLeftover entries change nested members, so equality must look inside those values, not
    // just at whether they are present.
    const std::vector<std::pair<const char*, std::function<void(FolderItem&)>>> changes = {
        {"id", [](FolderItem& i) { i.id = Uuid::random(); }},
        {"name", [](FolderItem& i) { i.name = "synth"; }},
        {"path", [](FolderItem& i) { i.path += "/"; }},
        {"snapshot absent", [](FolderItem& i) { i.snapshot.reset(); }},
        {"snapshot date", [](FolderItem& i) { i.snapshot->modified = 3.5; }},
        {"size", [](FolderItem& i) { i.size = 4097; }},
        {"category", [](FolderItem& i) { i.category = CleanupCategory::pluginLeftovers; }},
        {"safetyTier", [](FolderItem& i) { i.safetyTier = SafetyTier::developer; }},
        {"subtitle", [](FolderItem& i) { i.subtitle = "VST2"; }},
        {"isSelected", [](FolderItem& i) { i.isSelected = false; }},
        {"recreateFolderAfterDelete", [](FolderItem& i) { i.recreateFolderAfterDelete = false; }},
        {"cliCommand", [](FolderItem& i) { i.cliCommand.reset(); }},
        {"requiresSudo", [](FolderItem& i) { i.requiresSudo = false; }},
        {"kind", [](FolderItem& i) { i.kind = FindingKind::pluginLeftover; }},
        {"projectPath", [](FolderItem& i) { i.projectPath = "/q"; }},
        {"audioPlugin", [](FolderItem& i) { i.audioPlugin->resolvedGroupKey = "bundle:com.v.s"; }},
        {"pluginLeftover", [](FolderItem& i) { i.pluginLeftover->environment.applicationPaths.push_back("/x"); }},
        {"adobeCacheType", [](FolderItem& i) { i.adobeCacheType = AdobeCacheType::premiereDatabase; }},
        {"removalRestriction", [](FolderItem& i) { i.removalRestriction.reset(); }},
        {"aerialAssetID", [](FolderItem& i) { i.aerialAssetID = "B"; }},
        {"aerialSelectionStorePath", [](FolderItem& i) { i.aerialSelectionStorePath.reset(); }},
    };
    const FolderItem base = fullFinding();
    // A copy must compare equal first; otherwise every inequality check below would pass
    // trivially.
    EXPECT_EQ(base, FolderItem(base));
    for (const auto& [field, change] : changes) {
        // Each change starts from a fresh copy of the base, so exactly one field differs per
        // check.
        FolderItem other = base;
        change(other);
        EXPECT_NE(base, other) << field;
    }
}

TEST(FolderItem, MakeFindingStandardizesThePathWithoutResolvingLinksAndCapturesASnapshot) {
    TempDir dir;
    testing::makeDirs(dir / "real/cache");
    testing::makeSymlink(dir / "real", dir / "link");

    // The path mixes ".", "x/.." and a trailing slash. No folder x exists on disk, so the expected
    // dir/real/cache only follows from removing x/.. by text.
    FolderItem item = makeFinding("Cache", dir / "real/./x/../cache/", 123, CleanupCategory::safeCaches,
                                  SafetyTier::safe, FindingKind::cache, "Recognized cache");
    EXPECT_EQ(item.path, dir / "real/cache");
    // The snapshot must match one captured directly from the standardized path.
    EXPECT_EQ(item.snapshot, FileSnapshot::capture(dir / "real/cache"));
    EXPECT_TRUE(item.snapshot.has_value());
    EXPECT_EQ(item.size, 123);
    EXPECT_EQ(item.name, "Cache");
    EXPECT_EQ(item.subtitle, "Recognized cache");
    // Everything not passed to makeFinding is expected at its default: the flags false and every
    // optional empty.
    EXPECT_FALSE(item.isSelected || item.recreateFolderAfterDelete || item.requiresSudo);
    EXPECT_FALSE(item.cliCommand || item.projectPath || item.audioPlugin || item.pluginLeftover ||
                 item.adobeCacheType || item.removalRestriction || item.aerialAssetID ||
                 item.aerialSelectionStorePath);

    // The link component is kept as given, not replaced by the real folder it points to.
    FolderItem viaLink = makeFinding("Cache", dir / "link/cache", 1, CleanupCategory::safeCaches, SafetyTier::safe,
                                     FindingKind::cache, "");
    EXPECT_EQ(viaLink.path, dir / "link/cache");
}

TEST(FolderItem, TwoFindingsForTheSameFolderDifferOnlyByIdentity) {
    TempDir dir;
    testing::makeDirs(dir / "cache");
    auto build = [&] {
        // Each makeFinding call draws a new id. Two findings for one folder therefore stay unequal
        // until the id is copied over, and every other field, the snapshot included, must then
        // match.
        return makeFinding("C", dir / "cache", 5, CleanupCategory::safeCaches, SafetyTier::safe, FindingKind::cache, "s");
    };
    FolderItem first = build(), second = build();
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.path, second.path);
    second.id = first.id;
    EXPECT_EQ(first, second);
}

TEST(FolderItem, AFindingForALinkHasNoSnapshot) {
    TempDir dir;
    testing::makeDirs(dir / "target");
    testing::makeSymlink(dir / "target", dir / "link");
    // The item is itself a link to a folder, and the snapshot is expected to stay empty rather
    // than describe the target.
    FolderItem item = makeFinding("L", dir / "link", 5, CleanupCategory::safeCaches, SafetyTier::safe,
                                  FindingKind::cache, "");
    EXPECT_FALSE(item.snapshot.has_value());
}

}  // namespace
}  // namespace klarvesta
