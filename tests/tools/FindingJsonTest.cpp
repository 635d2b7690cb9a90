/*
 * Checks how findings (FolderItem) are written to and read from JSON for the command-line tool. A
 * full and a minimal finding must survive a round trip, and absent optionals are written as null.
 * A scan document is read system findings first, and any bad finding refuses the whole document.
 * Integral fields accept only integral numbers within their range. The streaming reader
 * findingsFromDocumentText must accept and refuse exactly what parsing the whole document does,
 * while staying within eight times the text's size in memory.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FindingJson.h"
#include "support/PeakMemory.h"
#include "support/Printers.h"

namespace klarvesta::cli {
namespace {

// Sets every optional member so the round trip covers them all. The size needs more than 32 bits
// and the modified time has a fraction, so any narrowing would show up.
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
    // An empty restriction is set on purpose: it must come back as "", distinct from an absent
    // one, which is written as null.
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
    // The minimal item sets only id and path, so every optional must also come back absent.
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
    // The system finding comes first and the project finding second, as the index-1 check relies
    // on.
    auto items = findingsFromDocument(*json::parse(doc.dump()));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[1].path, "/other");

    json::Json bad = *json::parse(toJson(a).dump());
    // An unknown kind makes the whole document fail, here given as a bare array of findings; a
    // plain string is refused as well.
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
    // Size is a signed 64-bit field: its maximum and minimum and -1 pass, and one past the maximum
    // fails. Device is unsigned 64-bit: -1 fails and its maximum passes. "1e19" and "2.0" are
    // written in floating form, so they fail even though their values are whole. Modified is
    // floating point and takes any number.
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
        // Device, inode and modified live in the nested snapshot object, and componentCount in
        // audioPlugin.
        if (field == "device" || field == "inode" || field == "modified") owner = &finding["snapshot"];
        if (field == "componentCount") owner = &finding["audioPlugin"];
        (*owner)[field] = nullptr;  // placeholder replaced by the raw number text below
        std::string text = OrderedJson::array({finding}).dump();
        // The JSON library would print a number in its own form, so the field is set to null and
        // that text is replaced with the exact number text. The compact dump has no spaces, so
        // "\"size\":null" appears verbatim.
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

namespace klarvesta::cli {
namespace {

// One mebibyte, 1048576 bytes, used to size the document of empty objects.
constexpr std::size_t kMiB = 1024 * 1024;

// A scan document of its findings under "system" (the i-th of `count` made by `each`), and
// `progressTexts` progress texts beside them.
std::string scanDocument(std::size_t count, const std::function<OrderedJson(std::size_t)>& each,
                         std::size_t progressTexts) {
    OrderedJson findings = OrderedJson::array();
    for (std::size_t i = 0; i < count; ++i) findings.push_back(each(i));
    // The warnings array holds progressTexts copies of one string. The reader must get past all of
    // it while staying within the memory bound.
    return OrderedJson{{"progress", OrderedJson::array()},
                       {"warnings", OrderedJson(progressTexts, "Scanning\u2026")},
                       {"system", {{"findings", findings}}},
                       {"projects", {{"findings", OrderedJson::array()}}}}
        .dump();
}

OrderedJson numberedFinding(std::size_t i) {
    FolderItem item = fullFinding();
    // Appending the index gives every finding a different path.
    item.path += std::to_string(i);
    return toJson(item);
}

TEST(FindingJson, TheTextOfADocumentReadsAsTheDocumentDoes) {
    FolderItem a = fullFinding(), b = fullFinding();
    b.path = "/other";
    const std::string findingA = toJson(a).dump(), findingB = toJson(b).dump();
    json::Json bad = *json::parse(findingA);
    bad["kind"] = "Cache";
    // The cases cover keys in another order with an extra "progress" key, a bare array, an empty
    // list, an empty projects object, and findings given as an object. They also cover a bad kind,
    // a nested array, a number among findings and a bare number.
    const std::string cases[] = {
        R"({"projects": {"findings": [)" + findingB + R"(]}, "progress": ["x"], "system": {"findings": [)" + findingA +
            "]}}",
        "[" + findingA + "," + findingB + "]",
        R"({"system": {"findings": []}})",
        R"({"system": {"findings": [)" + findingA + R"(]}, "projects": {}})",
        R"({"system": {"findings": {}}})",
        R"({"system": {"findings": [)" + bad.dump() + "]}}",
        R"({"system": {"findings": [[]]}})",
        "[" + findingA + ", 3]",
        "3",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        const auto whole = findingsFromDocument(*json::parse(text));
        const auto streamed = findingsFromDocumentText(text);
        ASSERT_EQ(streamed.has_value(), whole.has_value());
        if (whole) {
            EXPECT_EQ(*streamed, *whole);
        }
    }
}

TEST(FindingJson, ReadingADocumentCostsAtMostEightTimesItsSize) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t findings;  // read, or 0 for a document that is refused
    };
    // Each ",{}" adds 3 bytes, so about 5.6 million empty objects fill 16 MiB. Every one of them
    // is refused as a finding, so the document reads as 0 findings.
    std::string emptyObjects = "[{}";
    while (emptyObjects.size() < 16 * kMiB) emptyObjects += ",{}";
    const Case cases[] = {
        {"ordinary findings", scanDocument(20'000, numberedFinding, 0), 20'000},
        {"findings beside many warnings", scanDocument(2'000, numberedFinding, 2'000'000), 2'000},
        {"empty objects", emptyObjects + "]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto growth = testing::peakMemoryGrowth([&] {
            const std::string text = c.text;
            (void)findingsFromDocumentText(text);
        });
        ASSERT_TRUE(growth);
        // The child copies the text first: that copy is the document as read from its file.
        EXPECT_LE(*growth, 8 * c.text.size());
        // The document is read again outside the measurement, only to check how many findings it
        // yields.
        auto items = findingsFromDocumentText(c.text);
        EXPECT_EQ(items ? items->size() : 0u, c.findings);
    }
}

}  // namespace
}  // namespace klarvesta::cli
