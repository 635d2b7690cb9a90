/*
 * Tests the audio plugin model: parsing the stored comma-separated host list, picking the host
 * note shown for a plugin, the three kinds of group key, and the comparator that orders group
 * members. Keys are lowercased and built from normalized text, so equivalent spellings land in one
 * group. The plugin helper fills every other field with fixed placeholders, so each test varies
 * only what it checks. The note strings are copied verbatim, so any wording change in the model
 * must be repeated here.
 */
#include <gtest/gtest.h>

#include "model/AudioPlugin.h"
#include "model/FolderItem.h"
#include "support/Printers.h"

namespace klarvesta {
namespace {

using W = AudioWorkstation;

const char* const kNoHosts = "No DAW preferences selected. Plugin usage has not been determined.";
const char* const kNoProTools =
    "Pro Tools is not selected in your preferences. Review whether any installations or projects still need this "
    "AAX bundle.";
const char* const kAppleHosts =
    "Your selected Apple audio apps use Audio Units. Other hosts or existing projects may still need this format.";
const char* const kReviewContext =
    "Your DAW preferences are review context, not proof that this plugin is used or unused.";

// Only the format and the optional bundle identifier vary; all other fields are fixed placeholder
// values.
AudioPluginMetadata plugin(AudioPluginFormat format, std::optional<std::string> identifier = std::nullopt) {
    return AudioPluginMetadata{"Synth", "Vendor", false, "1.0", format, std::move(identifier), false, 0, std::nullopt};
}

// Each comma-separated token must match a raw value exactly. Empty tokens are skipped, and tokens
// with spaces, wrong case or unknown names are dropped rather than failing the parse. Duplicates
// collapse in the set, so "other,logic,other" gives {logic, other}.
TEST(AudioPlugin, StoredHostListParsing) {
    struct Case {
        std::string stored;
        std::set<W> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"logic,,proTools", {W::logic, W::proTools}},
        {" logic", {}},
        {"Logic", {}},
        {"other,logic,other", {W::logic, W::other}},
        {"live,cubase8", {W::live}},
        {",,,", {}},
        {"logic,garageBand,mainStage,live,cubase,reaper,studioOne,proTools,other",
         {W::logic, W::garageBand, W::mainStage, W::live, W::cubase, W::reaper, W::studioOne, W::proTools, W::other}},
    };
    for (const auto& c : cases) EXPECT_EQ(workstationSelection(c.stored), c.expected) << '"' << c.stored << '"';
}

// The first matching rule wins. With no hosts the no-host note appears for any format. AAX with
// only logic or only live gets the AAX note, while adding proTools, or picking only other, falls
// through to the review note. A non-AU format with only logic, garageBand or mainStage gets the
// Audio Units note, but AU with those hosts gets the review note.
TEST(AudioPlugin, WorkstationNoteFirstMatchingLineWins) {
    struct Case {
        AudioPluginFormat format;
        std::set<W> hosts;
        const char* note;
    };
    const std::vector<Case> cases = {
        {AudioPluginFormat::aax, {}, kNoHosts},
        {AudioPluginFormat::au, {}, kNoHosts},
        {AudioPluginFormat::aax, {W::logic}, kNoProTools},  // line 2 before line 3
        {AudioPluginFormat::aax, {W::live}, kNoProTools},
        {AudioPluginFormat::aax, {W::other}, kReviewContext},
        {AudioPluginFormat::aax, {W::proTools, W::logic}, kReviewContext},
        {AudioPluginFormat::vst3, {W::logic, W::garageBand}, kAppleHosts},
        {AudioPluginFormat::vst2, {W::mainStage}, kAppleHosts},
        {AudioPluginFormat::au, {W::logic, W::garageBand}, kReviewContext},
        {AudioPluginFormat::vst3, {W::logic, W::live}, kReviewContext},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.format) + " with " + std::to_string(c.hosts.size()) + " hosts");
        EXPECT_EQ(plugin(c.format).workstationNote(c.hosts), c.note);
    }
}

// The key is "bundle:" plus the lowercased identifier with empty dot pieces removed. Trailing
// format words (vst3, vst, vst2, au, component, aaxplugin, aax) are stripped repeatedly, but only
// while more than three pieces remain. So "com.vendor.vst3" keeps its last piece, and a format
// word in the middle stays. "..." gives "bundle:", while an empty or absent identifier gives no
// key.
TEST(AudioPlugin, BundleGroupKeyDropsTrailingFormatWordsBeyondThreePieces) {
    struct Case {
        std::optional<std::string> identifier;
        std::optional<std::string> key;
    };
    const std::vector<Case> cases = {
        {"com.Vendor.Synth.vst3", "bundle:com.vendor.synth"},
        {"COM.Vendor.Plug.VST3", "bundle:com.vendor.plug"},
        {"com.vendor.synth.au.component", "bundle:com.vendor.synth"},
        {"com.vendor.plug.aaxplugin.vst3", "bundle:com.vendor.plug"},
        {"com.vendor.vst3", "bundle:com.vendor.vst3"},
        {"com.vendor.synth.x", "bundle:com.vendor.synth.x"},
        {"com..vendor...synth.vst", "bundle:com.vendor.synth"},
        {"com.vendor.synth.vst2.aax", "bundle:com.vendor.synth"},
        {"com.vendor.au.synth", "bundle:com.vendor.au.synth"},
        {"...", "bundle:"},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plugin(AudioPluginFormat::vst3, c.identifier).bundleGroupKey(), c.key)
            << c.identifier.value_or("(absent)");
    }
}

// Both keys join the lowercased vendor and product with colons. The declared key is withheld when
// the vendor is exactly "Unknown vendor" (the lowercase spelling passes) or is marked inferred.
// The name key is produced in every case here.
TEST(AudioPlugin, DeclaredAndNameGroupKeys) {
    AudioPluginMetadata m = plugin(AudioPluginFormat::au);
    m.vendor = "\xC3\x84rger Audio";  // Ärger
    m.product = "Big SYNTH";
    EXPECT_EQ(m.declaredGroupKey(), "declared:\xC3\xA4rger audio:big synth");
    EXPECT_EQ(m.nameGroupKey(), "name:\xC3\xA4rger audio:big synth");

    m.vendor = "Unknown vendor";
    EXPECT_FALSE(m.declaredGroupKey());
    EXPECT_EQ(m.nameGroupKey(), "name:unknown vendor:big synth");
    m.vendor = "unknown vendor";
    EXPECT_EQ(m.declaredGroupKey(), "declared:unknown vendor:big synth");
    m.vendor = "Inferred";
    m.vendorIsInferred = true;
    EXPECT_FALSE(m.declaredGroupKey());
    EXPECT_EQ(m.nameGroupKey(), "name:inferred:big synth");
}

// Equality covers every field, including the resolved group key, component count, shared flag,
// identifier presence and version, so changing any one of them breaks it.
TEST(AudioPlugin, MetadataEqualityIncludesTheResolvedGroupKey) {
    AudioPluginMetadata a = plugin(AudioPluginFormat::vst3, "com.v.s");
    AudioPluginMetadata b = a;
    EXPECT_EQ(a, b);
    b.resolvedGroupKey = "bundle:com.v.s";
    EXPECT_NE(a, b);
    b = a;
    b.componentCount = 1;
    EXPECT_NE(a, b);
    b = a;
    b.isShared = true;
    EXPECT_NE(a, b);
    b = a;
    b.bundleIdentifier.reset();
    EXPECT_NE(a, b);
    b = a;
    b.version = "1.0.1";
    EXPECT_NE(a, b);
}

// Two spellings that differ only in Unicode composition compare equal. They give identical bundle,
// declared and name keys, all in the composed form.
TEST(AudioPlugin, CanonicallyEquivalentTextsAreEqualAndGiveTheSameKeys) {
    AudioPluginMetadata composed = plugin(AudioPluginFormat::vst3, "com.caf\xC3\xA9.synth.vst3");
    composed.vendor = "Caf\xC3\xA9";
    AudioPluginMetadata decomposed = plugin(AudioPluginFormat::vst3, "com.cafe\xCC\x81.synth.vst3");
    decomposed.vendor = "Cafe\xCC\x81";
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(composed.bundleGroupKey(), "bundle:com.caf\xC3\xA9.synth");
    EXPECT_EQ(decomposed.bundleGroupKey(), composed.bundleGroupKey());
    EXPECT_EQ(decomposed.declaredGroupKey(), "declared:caf\xC3\xA9:synth");
    EXPECT_EQ(decomposed.nameGroupKey(), composed.nameGroupKey());
}

// memberPrecedes(i, j, items) compares the items at two indices: larger size first, then path
// ascending. Index 1 at 5,000,000 bytes precedes index 0 at 3,000,000. Among the 1,000-byte items,
// /p/A.vst3 precedes /p/B.vst3. It is a strict order, so identical items 3 and 4 precede neither
// way.
TEST(AudioPlugin, MemberOrderIsLargerFirstThenPath) {
    auto finding = [](std::string path, std::int64_t size) {
        FolderItem item;
        item.path = std::move(path);
        item.size = size;
        return item;
    };
    const std::vector<FolderItem> items = {
        finding("/z/Small.vst3", 3'000'000), finding("/a/Large.vst3", 5'000'000),
        finding("/p/B.vst3", 1'000), finding("/p/A.vst3", 1'000), finding("/p/A.vst3", 1'000)};
    EXPECT_TRUE(AudioPluginGroup::memberPrecedes(1, 0, items));
    EXPECT_FALSE(AudioPluginGroup::memberPrecedes(0, 1, items));
    // Index 2 is only 1,000 bytes, so index 0 precedes it by size alone.
    EXPECT_TRUE(AudioPluginGroup::memberPrecedes(0, 1 + 1, items));
    EXPECT_TRUE(AudioPluginGroup::memberPrecedes(3, 2, items));
    EXPECT_FALSE(AudioPluginGroup::memberPrecedes(2, 3, items));
    EXPECT_FALSE(AudioPluginGroup::memberPrecedes(3, 4, items));
    EXPECT_FALSE(AudioPluginGroup::memberPrecedes(4, 3, items));
}

}  // namespace
}  // namespace klarvesta
