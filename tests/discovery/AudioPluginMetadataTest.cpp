// Reading a bundle's information list and module information, and the metadata rules.
#include <gtest/gtest.h>

#include "discovery/AudioPluginScannerInternal.h"
#include "support/Fixture.h"
#include "support/PluginFixtures.h"

namespace klarvesta {
namespace {

using testing::makeSymlink;
using testing::stringDictionary;
using testing::TempDir;
using testing::withComponents;
using testing::writeFile;
using testing::writePlist;

// One table row: the information list passed in, and the metadata fields expected from it for the
// fixed path /x/Stem Name.vst3.
struct MetadataCase {
    const char* label;
    std::optional<plist::Value> source;
    std::string product;
    std::string vendor;
    bool vendorIsInferred;
    std::string version;
    std::optional<std::string> identifier;
    std::int64_t componentCount;
};

TEST(AudioPluginMetadata, FollowsTheFieldRules) {
    // Built by hand because a vendor entry that holds an integer cannot be made with
    // stringDictionary.
    plist::Value nonTextVendor = stringDictionary({{"CFBundleName", "Named"}});
    nonTextVendor.dictionary.emplace_back("CFBundleVendor", plist::Value::makeInteger(7));
    // A component list whose second entry is a plain string, so the list as a whole is not used.
    plist::Value mixedComponents = stringDictionary({{"CFBundleName", "Mixed"}});
    mixedComponents.dictionary.emplace_back("AudioComponents",
                                            plist::Value::makeArray({stringDictionary({{"name", "Acme: X"}}),
                                                                     plist::Value::makeString("not a dictionary")}));
    const std::vector<MetadataCase> cases = {
        {"component name gives vendor and product", withComponents(stringDictionary({}), {"Acme: Big Reverb"}),
         "Big Reverb", "Acme", false, "Unknown", std::nullopt, 1},
        {"declared vendor wins over the component name",
         withComponents(stringDictionary({{"CFBundleVendor", "Acme Audio"}}), {"Acme: Big Reverb"}), "Big Reverb",
         "Acme Audio", false, "Unknown", std::nullopt, 1},
        {"vendor inferred from a three-piece identifier",
         stringDictionary({{"CFBundleIdentifier", "com.acme.bigreverb"}}), "Stem Name", "com.acme", true, "Unknown",
         "com.acme.bigreverb", 0},
        {"empty identifier pieces are dropped", stringDictionary({{"CFBundleIdentifier", "Com..Acme.x"}}), "Stem Name",
         "Com.Acme", true, "Unknown", "Com..Acme.x", 0},
        {"two-piece identifier gives no vendor", stringDictionary({{"CFBundleIdentifier", "com.acme"}}), "Stem Name",
         "Unknown vendor", false, "Unknown", "com.acme", 0},
        {"identifier is trimmed, a blank one is absent",
         stringDictionary({{"CFBundleIdentifier", " \n\t "}, {"CFBundleName", "  Named\n"}}), "Named", "Unknown vendor",
         false, "Unknown", std::nullopt, 0},
        {"display name before bundle name, blank ones skipped",
         stringDictionary(
             {{"CFBundleDisplayName", " "}, {"CFBundleName", "Plain"}, {"CFBundleIdentifier", " com.acme.plain\n"}}),
         "Plain", "com.acme", true, "Unknown", "com.acme.plain", 0},
        {"short version before bundle version",
         stringDictionary({{"CFBundleShortVersionString", "\t2.1 "}, {"CFBundleVersion", "2100"}}), "Stem Name",
         "Unknown vendor", false, "2.1", std::nullopt, 0},
        {"blank short version falls back to bundle version",
         stringDictionary({{"CFBundleShortVersionString", "  "}, {"CFBundleVersion", "2100"}}), "Stem Name",
         "Unknown vendor", false, "2100", std::nullopt, 0},
        {"only the first colon splits", withComponents(stringDictionary({}), {"Acme: Verb: Deluxe"}), "Verb: Deluxe",
         "Acme", false, "Unknown", std::nullopt, 1},
        {"leading colons give one part", withComponents(stringDictionary({{"CFBundleName", "Named"}}), {"::Solo"}),
         "Named", "Unknown vendor", false, "Unknown", std::nullopt, 1},
        {"a blank product part falls back, the vendor part stays",
         withComponents(stringDictionary({{"CFBundleName", "Named"}}), {"Acme: \t"}), "Named", "Acme", false, "Unknown",
         std::nullopt, 1},
        {"two components give no name parts",
         withComponents(stringDictionary({{"CFBundleName", "Duo"}}), {"Acme: One", "Acme: Two"}), "Duo",
         "Unknown vendor", false, "Unknown", std::nullopt, 2},
        {"a component list with a non-dictionary counts as none", mixedComponents, "Mixed", "Unknown vendor", false,
         "Unknown", std::nullopt, 0},
        {"a non-text vendor is ignored", nonTextVendor, "Named", "Unknown vendor", false, "Unknown", std::nullopt, 0},
        {"no source at all", std::nullopt, "Stem Name", "Unknown vendor", false, "Unknown", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Every row uses the same path, format and shared flag, so "Stem Name", the file stem, is
        // the product whenever no text field supplies one.
        auto metadata = audio_plugin::metadata("/x/Stem Name.vst3", c.source, AudioPluginFormat::vst3, true);
        EXPECT_EQ(metadata.product, c.product);
        EXPECT_EQ(metadata.vendor, c.vendor);
        EXPECT_EQ(metadata.vendorIsInferred, c.vendorIsInferred);
        EXPECT_EQ(metadata.version, c.version);
        EXPECT_EQ(metadata.bundleIdentifier, c.identifier);
        EXPECT_EQ(metadata.componentCount, c.componentCount);
        EXPECT_EQ(metadata.format, AudioPluginFormat::vst3);
        EXPECT_TRUE(metadata.isShared);
        // Reading metadata never sets a resolved group key; only the grouping step does.
        EXPECT_FALSE(metadata.resolvedGroupKey);
    }
}

// Unlike values taken from the information list, the stem keeps its leading and trailing spaces.
TEST(AudioPluginMetadata, ProductFromTheFileStemIsNotTrimmed) {
    auto metadata = audio_plugin::metadata("/x/ Odd Name .component", std::nullopt, AudioPluginFormat::au, false);
    EXPECT_EQ(metadata.product, " Odd Name ");
}

// Each format gets its own bundle with lists both under Contents and at the top. The inner list
// must win for XML and for binary alike.
TEST(AudioPluginInfoPlist, ReadsBothFormatsAndPrefersContents) {
    TempDir dir;
    for (auto format : {plist::Format::xml, plist::Format::binary}) {
        std::string bundle = dir / (format == plist::Format::xml ? "Xml.vst3" : "Binary.vst3");
        writePlist(bundle + "/Contents/Info.plist", stringDictionary({{"CFBundleName", "Inner"}}), format);
        writePlist(bundle + "/Info.plist", stringDictionary({{"CFBundleName", "Outer"}}), format);
        auto info = audio_plugin::readInfoPlist(bundle);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->stringFor("CFBundleName"), "Inner");
    }
}

// Each inner list below is unusable in its own way. The first read must find nothing, and once an
// outer list is written, the second read must fall back to it.
TEST(AudioPluginInfoPlist, PassesOverUnusableCandidates) {
    TempDir dir;
    const std::string outer = "Info.plist";
    struct Case {
        const char* label;
        std::function<void(const std::string& bundle)> makeInner;
    };
    const std::vector<Case> cases = {
        {"corrupt", [](const std::string& b) { writeFile(b + "/Contents/Info.plist", "<plist><dict><key>"); }},
        {"top level is a list",
         [](const std::string& b) {
             writePlist(b + "/Contents/Info.plist", plist::Value::makeArray({}), plist::Format::binary);
         }},
        {"a link to a good list",
         [&](const std::string& b) {
             writePlist(dir / "elsewhere.plist", stringDictionary({{"CFBundleName", "Linked"}}), plist::Format::xml);
             makeSymlink(dir / "elsewhere.plist", b + "/Contents/Info.plist");
         }},
        {"a folder", [](const std::string& b) { testing::makeDirs(b + "/Contents/Info.plist"); }},
    };
    // The counter gives each case a fresh bundle, so no case sees files left by an earlier one.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bundle = dir / ("B" + std::to_string(n++) + ".vst3");
        c.makeInner(bundle);
        // Nothing at the top yet, so an unusable inner list yields no value rather than an empty
        // dictionary.
        EXPECT_FALSE(audio_plugin::readInfoPlist(bundle));
        writePlist(bundle + "/Info.plist", stringDictionary({{"CFBundleName", "Outer"}}), plist::Format::xml);
        auto info = audio_plugin::readInfoPlist(bundle);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->stringFor("CFBundleName"), "Outer");
    }
}

// An XML information list of exactly `size` bytes (padded inside a text value).
std::string plistOfSize(std::size_t size) {
    // Serializes once with an empty pad to measure the fixed overhead, then fills the pad with
    // size minus that overhead. If the empty-pad document were 200 bytes, a size of 1,999,999
    // would give a 1,999,799-character pad. This relies on each 'x' taking one byte, and size must
    // be at least the overhead.
    std::string base = plist::serialize(stringDictionary({{"Pad", ""}}), plist::Format::xml);
    return plist::serialize(stringDictionary({{"Pad", std::string(size - base.size(), 'x')}}), plist::Format::xml);
}

TEST(AudioPluginInfoPlist, SizeLimitIsTwoMillionBytes) {
    TempDir dir;
    // The two sizes sit on either side of the limit: 1,999,999 bytes is read and exactly 2,000,000
    // is refused, so the limit excludes two million itself.
    std::string below = plistOfSize(1'999'999), atLimit = plistOfSize(2'000'000);
    ASSERT_EQ(below.size(), 1'999'999u);
    ASSERT_EQ(atLimit.size(), 2'000'000u);
    writeFile(dir / "Below.vst3/Contents/Info.plist", below);
    writeFile(dir / "At.vst3/Contents/Info.plist", atLimit);
    EXPECT_TRUE(audio_plugin::readInfoPlist(dir / "Below.vst3"));
    EXPECT_FALSE(audio_plugin::readInfoPlist(dir / "At.vst3"));
}

TEST(AudioPluginModuleInfo, ReadsAnObjectOnly) {
    TempDir dir;
    // The braces, quotes, key and colon take 12 bytes, so 1,999,987 padding characters make the
    // object exactly 1,999,999 bytes.
    const std::string padded = "{\"Name\": \"" + std::string(1'999'999 - 12, 'x') + "\"}";
    ASSERT_EQ(padded.size(), 1'999'999u);
    struct Case {
        const char* label;
        std::string contents;
        bool readable;
    };
    const std::vector<Case> cases = {
        {"object", R"({"Name": "Synth"})", true},    {"largest readable size", padded, true},
        {"one byte too large", padded + " ", false}, {"top level is a list", R"([{"Name": "Synth"}])", false},
        {"not JSON", "{Name: Synth,}", false},       {"empty", "", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bundle = dir / ("M" + std::to_string(n++) + ".vst3");
        testing::writeModuleInfo(bundle, c.contents);
        EXPECT_EQ(audio_plugin::readModuleInfo(bundle).has_value(), c.readable);
    }
}

// A link at either level, whether the JSON file itself or the Resources folder that holds it,
// makes the module information unreadable, even though the target reads fine through Real.vst3.
TEST(AudioPluginModuleInfo, RefusesLinkedFileOrFolder) {
    TempDir dir;
    testing::writeModuleInfo(dir / "Real.vst3", R"({"Name": "Synth"})");
    makeSymlink(dir / "Real.vst3/Contents/Resources/moduleinfo.json",
                dir / "FileLink.vst3/Contents/Resources/moduleinfo.json");
    makeSymlink(dir / "Real.vst3/Contents/Resources", dir / "FolderLink.vst3/Contents/Resources");
    ASSERT_TRUE(audio_plugin::readModuleInfo(dir / "Real.vst3"));
    EXPECT_FALSE(audio_plugin::readModuleInfo(dir / "FileLink.vst3"));
    EXPECT_FALSE(audio_plugin::readModuleInfo(dir / "FolderLink.vst3"));
}

TEST(AudioPluginModuleInfo, OverridesVendorAndSingleAudioModuleName) {
    const plist::Value info =
        stringDictionary({{"CFBundleVendor", "Plist Vendor"}, {"CFBundleDisplayName", "Plist Name"}});
    struct Case {
        const char* label;
        const char* moduleInfo;
        std::optional<std::string> vendor;
        std::optional<std::string> displayName;
    };
    const std::vector<Case> cases = {
        {"vendor kept untrimmed, one name",
         R"({"Factory Info": {"Vendor": " Module Vendor "},
             "Classes": [{"Category": "Audio Module Class", "Name": "Synth"},
                         {"Category": "Audio Module Class", "Name": "  Synth \n"},
                         {"Category": "Component Controller Class", "Name": "Editor"}]})",
         " Module Vendor ", "Synth"},
        {"two distinct names change nothing",
         R"({"Classes": [{"Category": "Audio Module Class", "Name": "Synth"},
                         {"Category": "Audio Module Class", "Name": "Synth FX"}]})",
         "Plist Vendor", "Plist Name"},
        {"blank vendor and blank names change nothing",
         R"({"Factory Info": {"Vendor": " \n "}, "Classes": [{"Category": "Audio Module Class", "Name": "  "}]})",
         "Plist Vendor", "Plist Name"},
        {"classes with a non-object entry change nothing",
         R"({"Classes": [{"Category": "Audio Module Class", "Name": "Synth"}, 3]})", "Plist Vendor", "Plist Name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto moduleInfo = json::parse(c.moduleInfo);
        ASSERT_TRUE(moduleInfo);
        // The information list is the starting point; module values replace its vendor and display
        // name only when they are usable.
        plist::Value source = audio_plugin::applyModuleInfo(info, *moduleInfo);
        EXPECT_EQ(source.stringFor("CFBundleVendor"), c.vendor);
        EXPECT_EQ(source.stringFor("CFBundleDisplayName"), c.displayName);
    }
}

TEST(AudioPluginModuleInfo, StartsFromAnEmptySourceWithoutInformationList) {
    auto moduleInfo = json::parse(R"({"Factory Info": {"Vendor": "Module Vendor"}})");
    ASSERT_TRUE(moduleInfo);
    // Without an information list, the result is a dictionary holding only what the module
    // information supplies: here a single vendor entry.
    plist::Value source = audio_plugin::applyModuleInfo(std::nullopt, *moduleInfo);
    ASSERT_TRUE(source.isDictionary());
    EXPECT_EQ(source.dictionary.size(), 1u);
    EXPECT_EQ(source.stringFor("CFBundleVendor"), "Module Vendor");
}

TEST(AudioPluginASAF, RecognisedByStemOrComponentName) {
    const auto asafComponent = withComponents(stringDictionary({}), {"Apple: ASAF Renderer"});
    const auto otherComponent = withComponents(stringDictionary({}), {"Apple: ASAFE Renderer"});
    struct Case {
        const char* bundle;
        std::optional<plist::Value> info;
        bool isASAF;
    };
    const std::vector<Case> cases = {
        {"/p/ASAF.component", std::nullopt, true},        {"/p/asaf Renderer.component", std::nullopt, true},
        {"/p/Asafety.component", std::nullopt, false},    {"/p/Renderer.component", asafComponent, true},
        {"/p/Renderer.component", otherComponent, false}, {"/p/Renderer.component", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        EXPECT_EQ(audio_plugin::isAppleASAFPlugin(c.bundle, c.info), c.isASAF);
    }
}

}  // namespace
}  // namespace klarvesta
