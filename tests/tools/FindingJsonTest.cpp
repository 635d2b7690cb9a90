#include <gtest/gtest.h>

#include "FindingJson.h"
#include "support/Printers.h"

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

// Integral fields take only integral numbers within their range; anything else refuses the
// whole document instead of being converted.
TEST(FindingJson, NumbersOutsideAnIntegralFieldRefuseTheDocument) {
    struct Case {
        const char* field;  // a member of the finding, or of its snapshot or plug-in
        const char* number;  // JSON text
        bool accepted;
    };
    const Case cases[] = {
        {"size", "1e300", false},
        {"size", "1.5", false},
        {"size", "9223372036854775807", true},
        {"size", "9223372036854775808", false},
        {"size", "-9223372036854775808", true},
        {"size", "-1", true},
        {"device", "-1.5", false},
        {"device", "-1", false},
        {"device", "18446744073709551615", true},
        {"inode", "1e19", false},
        {"componentCount", "2.0", false},
        {"modified", "1e300", true},
        {"modified", "-1.5", true},
    };
    for (const auto& c : cases) {
        std::string field = c.field;
        OrderedJson finding = toJson(fullFinding());
        OrderedJson* owner = &finding;
        if (field == "device" || field == "inode" || field == "modified") owner = &finding["snapshot"];
        if (field == "componentCount") owner = &finding["audioPlugin"];
        (*owner)[field] = nullptr;  // placeholder replaced by the raw number text below
        std::string text = OrderedJson::array({finding}).dump();
        std::string placeholder = "\"" + field + "\":null";
        ASSERT_NE(text.find(placeholder), std::string::npos) << field;
        text.replace(text.find(placeholder), placeholder.size(), "\"" + field + "\":" + c.number);
        auto document = json::parse(text);
        ASSERT_TRUE(document) << text;
        EXPECT_EQ(findingsFromDocument(*document).has_value(), c.accepted) << field << " = " << c.number;
    }
}

}  // namespace
}  // namespace klarvesta::cli
