#include <gtest/gtest.h>

#include "FindingJson.h"

namespace klarvesta::cli {
namespace {

FolderItem fullFinding() {
    FolderItem item;
    item.id = Uuid::random();
    item.name = "Synth (VST3)";
    item.path = "/Library/Audio/Plug-Ins/VST3/Synth.vst3";
    item.snapshot = FileSnapshot{66306, 1234567, 1765432109.123456789};
    item.size = 5'000'000'000;
    item.category = CleanupCategory::dormantPlugins;
    item.safetyTier = SafetyTier::caution;
    item.subtitle = "Vendor \u2014 1.0";
    item.isSelected = true;
    item.recreateFolderAfterDelete = true;
    item.requiresSudo = true;
    item.kind = FindingKind::installedPlugin;
    item.projectPath = "/p";
    item.audioPlugin = AudioPluginMetadata{"Synth", "Vendor", true, "1.0", AudioPluginFormat::vst3,
                                           "com.vendor.synth", true, 2, "bundle:com.vendor.synth"};
    item.pluginLeftover = PluginLeftoverContext{"rule", {"/home/a", "/Library", {"/Applications", "/home/a/Applications"}}};
    item.adobeCacheType = AdobeCacheType::afterEffectsDisk;
    item.removalRestriction = "";
    item.aerialAssetID = "4A1B5C2D-0000-4000-8000-000000000001";
    item.aerialSelectionStorePath = "/s/Index.plist";
    return item;
}

TEST(FindingJson, EveryFieldSurvivesTheRoundTrip) {
    FolderItem full = fullFinding();
    FolderItem minimal;
    minimal.id = Uuid::random();
    minimal.path = "/x";
    for (const FolderItem& item : {full, minimal}) {
        std::string text = toJson(item).dump();
        auto parsed = json::parse(text);
        ASSERT_TRUE(parsed);
        auto back = findingFromJson(*parsed);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, item) << text;
    }
}

TEST(FindingJson, AbsentOptionalsAreNullAndAllTwentyFieldsArePresent) {
    FolderItem item;
    item.id = Uuid::random();
    OrderedJson value = toJson(item);
    EXPECT_EQ(value.size(), 20u);
    EXPECT_TRUE(value["snapshot"].is_null());
    EXPECT_TRUE(value["removalRestriction"].is_null());
    EXPECT_EQ(value["category"], "safeCaches");
}

TEST(FindingJson, DocumentReadsSystemThenProjectFindingsAndRefusesBadOnes) {
    FolderItem a = fullFinding(), b = fullFinding();
    b.path = "/other";
    OrderedJson doc{{"system", {{"findings", OrderedJson::array({toJson(a)})}}},
                    {"projects", {{"findings", OrderedJson::array({toJson(b)})}}}};
    auto items = findingsFromDocument(*json::parse(doc.dump()));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[1].path, "/other");

    json::Json bad = *json::parse(toJson(a).dump());
    bad["kind"] = "Cache";
    EXPECT_FALSE(findingsFromDocument(json::Json::array({bad})));
    EXPECT_FALSE(findingsFromDocument(json::Json("text")));
}

}  // namespace
}  // namespace klarvesta::cli
