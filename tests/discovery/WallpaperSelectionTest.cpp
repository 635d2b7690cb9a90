/*
 * Tests the reader of the wallpaper store, a property list in binary or XML form, and the rule
 * that turns its result into a refusal for a video. Reading walks the decoded tree and collects
 * UUID asset ids, in upper case, found below a configuration. It also sets hasShuffle from shuffle
 * values and aerial screen-saver names. isComplete is true only if the store has a known top-level
 * key and at least one text provider, every provider is known, every configuration decodes,
 * nothing lies past depth 31 and decoding stays within the store's budget. Undecodable or hostile
 * bytes must give the empty, incomplete selection, and never a crash.
 */
#include <gtest/gtest.h>

#include <random>

#include "discovery/AerialWallpaperScanner.h"
#include "discovery/AerialWallpaperScannerInternal.h"
#include "platform/Uuid.h"
#include "support/Fixture.h"
#include "support/WallpaperFixtures.h"

namespace klarvesta {
namespace {

using namespace testing;

// The same UUID in both cases; the reader reports the upper-case form, and kOtherID is a second,
// unrelated id.
const std::string kLowerID = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
const std::string kUpperID = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
const std::string kOtherID = "11111111-2222-4333-8444-555555555555";

// Serialises the tree in the given format, binary unless stated, and parses the bytes back, so
// each case goes through the full decoder.
WallpaperSelection parse(const Value& root, plist::Format format = plist::Format::binary) {
    return aerial_wallpaper::parseWallpaperSelection(storeBytes(root, format));
}

// Untrusted means all three fields keep their empty values: no ids, no shuffle, not complete.
void expectUntrusted(const WallpaperSelection& s) {
    EXPECT_TRUE(s.assetIDs.empty());
    EXPECT_FALSE(s.hasShuffle);
    EXPECT_FALSE(s.isComplete);
}

// Wraps `inner` in `levels` arrays.
Value nestedInArrays(Value inner, int levels) {
    // Each pass wraps the current value, so two levels give [[inner]].
    for (int i = 0; i < levels; ++i) inner = array({inner});
    return inner;
}

// Inputs include empty bytes, plain text, half of a valid store, seeded random noise with and
// without the binary header, and the fixture bombs and deep or self-containing nestings. Each must
// yield the empty, incomplete selection.
TEST(WallpaperSelection, UndecodableBytesAreUntrusted) {
    std::string truncated = storeBytes(store(content({choice(kAerialsProvider, aerialsConfiguration(kLowerID))}),
                                             content({})));
    // Cutting a valid store in half leaves bytes that must not decode.
    truncated.resize(truncated.size() / 2);
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    for (const std::string& bytes :
         {std::string(), std::string("just some text\n"), truncated, noise, std::string("bplist00") + noise,
          sharedReferenceBomb(48), deeplyNestedBinary(200000), selfContainingBinary(), deeplyNestedXml(200000)}) {
        SCOPED_TRACE(bytes.size());
        expectUntrusted(aerial_wallpaper::parseWallpaperSelection(bytes));
    }
}

// For each format, 3000 mutations of a complete store overwrite 1 to 8 random bytes and sometimes
// truncate. Parsing must not crash, any id that survives must still be a valid UUID, and not every
// mutation may pass as complete. The fixed seed repeats the same mutations on every run.
TEST(WallpaperSelection, CorruptedStoresNeverCrash) {
    std::mt19937 random(2026);
    for (auto format : {plist::Format::binary, plist::Format::xml}) {
        const std::string original =
            storeBytes(store(content({choice(kAerialsProvider, aerialsConfiguration(kLowerID))}),
                             content({choice(kScreenSaverProvider, encoded(dict({{"module", text("x")}})))})),
                       format);
        int trusted = 0;
        for (int i = 0; i < 3000; ++i) {
            std::string bytes = original;
            for (int flips = 1 + static_cast<int>(random() % 8); flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<char>(random());
            // One mutation in four also truncates, possibly to zero bytes, since random() % size
            // can be 0.
            if (random() % 4 == 0) bytes.resize(random() % bytes.size());
            WallpaperSelection s = aerial_wallpaper::parseWallpaperSelection(bytes);
            if (s.isComplete) ++trusted;
            // Whatever survives the corruption, only UUID texts are reported.
            for (const auto& id : s.assetIDs) EXPECT_TRUE(Uuid::parse(id).has_value()) << id;
        }
        // The unmutated store is complete, so this shows the corruption actually reaches the
        // checks.
        EXPECT_LT(trusted, 3000);
    }
}

// "Displays" is not a recognised top-level key, and a root array is not a dictionary, so neither
// store is trusted.
TEST(WallpaperSelection, RootWithoutKnownTopLevelKeyIsUntrusted) {
    Value image = dict({{"Provider", text(kImageProvider)}});
    expectUntrusted(parse(dict({{"Displays", image}})));
    expectUntrusted(parse(array({dict({{"SystemDefault", image}})})));
}

// One recognised key holding a known provider is complete even with no ids at all.
TEST(WallpaperSelection, EachTopLevelKeyIsEnough) {
    for (const char* key : {"AllSpacesAndDisplays", "Spaces", "SystemDefault"}) {
        SCOPED_TRACE(key);
        WallpaperSelection s = parse(dict({{key, dict({{"Provider", text(kImageProvider)}})}}), plist::Format::xml);
        EXPECT_TRUE(s.assetIDs.empty());
        EXPECT_FALSE(s.hasShuffle);
        EXPECT_TRUE(s.isComplete);
    }
}

// The configuration decodes, but with no Provider anywhere the store is still incomplete.
TEST(WallpaperSelection, StoreWithoutAnyProviderIsIncomplete) {
    WallpaperSelection s = parse(dict({{"SystemDefault", dict({{"Configuration", encoded(dict({}))}})}}));
    EXPECT_FALSE(s.isComplete);
}

// The aerial id inside the encoded configuration is reported in upper case. The screen saver
// choice names a non-aerial module and adds no shuffle.
TEST(WallpaperSelection, ReadsAerialAssetFromEncodedConfigurationInBothFormats) {
    Value root = store(content({choice(kAerialsProvider, aerialsConfiguration(kLowerID))}),
                       content({choice(kScreenSaverProvider, encoded(dict({{"module", text("Flurry")}})))}));
    for (auto format : {plist::Format::binary, plist::Format::xml}) {
        WallpaperSelection s = parse(root, format);
        EXPECT_EQ(s.assetIDs, std::set<std::string>{kUpperID});
        EXPECT_FALSE(s.hasShuffle);
        EXPECT_TRUE(s.isComplete);
    }
}

// A configuration may also be a plain dictionary instead of encoded data.
TEST(WallpaperSelection, ReadsAerialAssetFromPlainDictionaryConfiguration) {
    WallpaperSelection s =
        parse(store(content({choice(kAerialsProvider, dict({{"assetID", text(kUpperID)}}))}), content({})));
    EXPECT_EQ(s.assetIDs, std::set<std::string>{kUpperID});
    EXPECT_TRUE(s.isComplete);
}

// Every unusable aerials configuration makes the store incomplete, but the valid choice next to it
// in the same content is still reported.
TEST(WallpaperSelection, UnusableAerialsConfigurationMakesTheStoreIncomplete) {
    struct Case {
        const char* what;
        Value choice;
    };
    std::vector<Case> cases{
        {"asset id not a UUID", choice(kAerialsProvider, aerialsConfiguration("not-a-uuid"))},
        {"asset id too long", choice(kAerialsProvider, aerialsConfiguration(kUpperID + "0"))},
        {"no asset id", choice(kAerialsProvider, encoded(dict({{"other", text("x")}})))},
        {"asset id a number", choice(kAerialsProvider, encoded(dict({{"assetID", Value::makeInteger(4)}})))},
        {"configuration undecodable", choice(kAerialsProvider, Value::makeData("garbage"))},
        {"configuration an array", choice(kAerialsProvider, encoded(array({text("x")})))},
        {"no configuration", choiceWithoutConfiguration(kAerialsProvider)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WallpaperSelection s = parse(store(content({c.choice, choice(kAerialsProvider, aerialsConfiguration(kOtherID))}),
                                           content({})));
        EXPECT_FALSE(s.isComplete);
        // The other, valid choice is still reported.
        EXPECT_EQ(s.assetIDs, std::set<std::string>{kOtherID});
    }
}

// An unknown provider still counts as a provider, so the store is not "providerless", yet it
// cannot be complete. The aerial choice beside it is still read.
TEST(WallpaperSelection, UnknownProviderCountsButMakesTheStoreIncomplete) {
    WallpaperSelection s = parse(dict({{"Spaces", array({dict({{"Provider", text("com.example.wallpaper")}}),
                                                        choice(kAerialsProvider, aerialsConfiguration(kLowerID))})}}));
    EXPECT_FALSE(s.isComplete);
    EXPECT_EQ(s.assetIDs, std::set<std::string>{kUpperID});

    // Only an unknown provider: counted (so not "no provider"), still incomplete.
    EXPECT_FALSE(parse(dict({{"Spaces", dict({{"Provider", text("com.example.wallpaper")}})}})).isComplete);
}

// An integer Provider is not counted, so the store has no provider and is incomplete.
TEST(WallpaperSelection, NonTextProviderIsNotCounted) {
    WallpaperSelection s = parse(dict({{"SystemDefault", dict({{"Provider", Value::makeInteger(1)}})}}));
    EXPECT_FALSE(s.isComplete);
}

// Only the exact text "$null" means no shuffle; any other value counts, even empty text, false, 0
// or an empty container. The store stays complete in every case.
TEST(WallpaperSelection, ShuffleValues) {
    struct Case {
        const char* what;
        Value shuffle;
        bool expected;
    };
    std::vector<Case> cases{
        {"$null text", text("$null"), false},
        {"$null with a blank", text("$null "), true},
        {"other text", text("Hourly"), true},
        {"empty text", text(""), true},
        {"number", Value::makeInteger(0), true},
        {"boolean false", Value::makeBoolean(false), true},
        {"dictionary", dict({}), true},
        {"array", array({}), true},
        {"data", Value::makeData("x"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WallpaperSelection s =
            parse(store(content({choice(kImageProvider, encoded(dict({})))}, c.shuffle), content({})));
        EXPECT_EQ(s.hasShuffle, c.expected);
        EXPECT_TRUE(s.isComplete);
    }
}

TEST(WallpaperSelection, NullShuffleChangesNothing) {
    // A null value cannot be written by libplist, so the tree is passed directly to
    // collectWallpaperReferences.
    Value null;  // the property-list null (not producible in the files libplist writes)
    WallpaperSelection state;
    state.isComplete = true;
    // The provider count starts at zero; after the walk it is 1 for the one text Provider seen.
    std::int64_t providers = 0;
    aerial_wallpaper::collectWallpaperReferences(dict({{"Shuffle", null}, {"Provider", text(kImageProvider)}}),
                                                 false, 0, state, providers);
    EXPECT_FALSE(state.hasShuffle);
    EXPECT_TRUE(state.isComplete);
    EXPECT_EQ(providers, 1);
}

// Names are read from the module of a decoded screen-saver configuration. Only the aerials
// extension path and "Aerial.saver" count as shuffle here, and the store stays complete either
// way.
TEST(WallpaperSelection, AerialExtensionNamedInsideConfigurationCountsAsShuffle) {
    struct Case {
        const char* name;
        bool expected;
    };
    std::vector<Case> cases{
        {"/System/Library/ExtensionKit/Extensions/WallpaperAerialsExtension.appex", true},
        {"Aerial.saver", true},
        {"AERIAL.SAVER", false},  // ".saver" is looked for in the unchanged text
        {"Aerial.SAVER", false},
        {"Flurry.saver", false},
        {"aerial.bundle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value saverConfiguration = encoded(dict({{"module", dict({{"relative", text(c.name)}})}}));
        WallpaperSelection inside =
            parse(store(content({choice(kImageProvider, encoded(dict({})))}),
                        content({choice(kScreenSaverProvider, saverConfiguration)})));
        EXPECT_EQ(inside.hasShuffle, c.expected);
        EXPECT_TRUE(inside.isComplete);

        // The same text outside any configuration is ignored.
        WallpaperSelection outside = parse(dict({{"SystemDefault", dict({{"Provider", text(kImageProvider)},
                                                                          {"Name", text(c.name)}})}}));
        EXPECT_FALSE(outside.hasShuffle);
    }
}

// A UUID text in an array under an unrelated key of a configuration is still reported, in upper
// case.
TEST(WallpaperSelection, AnyUuidBelowAConfigurationIsReferenced) {
    Value imageConfiguration = encoded(dict({{"assets", array({text(kLowerID)})}, {"url", text("file:///x.heic")}}));
    WallpaperSelection s = parse(store(content({choice(kImageProvider, imageConfiguration)}), content({})));
    EXPECT_EQ(s.assetIDs, std::set<std::string>{kUpperID});
    EXPECT_TRUE(s.isComplete);

    // Outside a configuration a UUID text is ignored.
    WallpaperSelection outside =
        parse(dict({{"SystemDefault", dict({{"Provider", text(kImageProvider)}, {"Identifier", text(kUpperID)}})}}));
    EXPECT_TRUE(outside.assetIDs.empty());
}

// Data that does not decode is ignored outside a configuration but makes the store incomplete
// inside one.
TEST(WallpaperSelection, UndecodableDataMattersOnlyInsideAConfiguration) {
    Value outside = dict({{"SystemDefault", dict({{"Provider", text(kImageProvider)},
                                                  {"EncodedOptionValues", Value::makeData("\x01\x02 not a plist")}})}});
    EXPECT_TRUE(parse(outside).isComplete);

    Value inside = store(content({choice(kImageProvider, encoded(dict({{"blob", Value::makeData("nope")}})))}),
                         content({}));
    EXPECT_FALSE(parse(inside).isComplete);
}

// With 29 arrays the provider's text sits at depth 31 and is read, so the store is complete. With
// 30 it sits at 32, is never read, and the store is incomplete.
TEST(WallpaperSelection, DepthLimitIsThirtyOne) {
    // The root is at depth 0 and its "SystemDefault" value at 1, so a dictionary wrapped in
    // n arrays is at depth n + 1 and its own values at n + 2. Any value past 31 is not
    // examined and makes the reading incomplete.
    Value provider = dict({{"Provider", text(kImageProvider)}});
    for (auto [levels, complete] : {std::pair{29, true}, std::pair{30, false}}) {
        SCOPED_TRACE(levels);
        EXPECT_EQ(parse(dict({{"SystemDefault", nestedInArrays(provider, levels)}})).isComplete, complete);
    }
    // A choice at depth 31 is still examined (its asset id is read by the provider step);
    // at depth 32 it is not.
    Value aerial = choice(kAerialsProvider, aerialsConfiguration(kLowerID));
    // The Spaces provider keeps the store from being providerless. At 30 arrays the choice is at
    // depth 31 and its id is found; at 31 it is not. Both stores are incomplete because some value
    // lies past the limit.
    for (auto [levels, found] : {std::pair{30, 1u}, std::pair{31, 0u}}) {
        SCOPED_TRACE(levels);
        WallpaperSelection s = parse(dict({{"Spaces", provider}, {"SystemDefault", nestedInArrays(aerial, levels)}}));
        EXPECT_EQ(s.assetIDs.size(), found);
        EXPECT_FALSE(s.isComplete);
    }
    // Thirty-three arrays around the only provider: never seen.
    WallpaperSelection deep = parse(dict({{"SystemDefault", nestedInArrays(aerial, 33)}}));
    EXPECT_TRUE(deep.assetIDs.empty());
    EXPECT_FALSE(deep.isComplete);
}

// With 28 arrays the text is at depth 31 and the store is complete; with 29 it is at 32 and the
// store is incomplete.
TEST(WallpaperSelection, DecodedDataCountsAsOneLevel) {
    // Data inside n arrays is at depth n + 1, the provider decoded from it at n + 2 and
    // the provider's text at n + 3.
    Value provider = encoded(dict({{"Provider", text(kImageProvider)}}));
    EXPECT_TRUE(parse(dict({{"SystemDefault", nestedInArrays(provider, 28)}})).isComplete);
    EXPECT_FALSE(parse(dict({{"SystemDefault", nestedInArrays(provider, 29)}})).isComplete);
}

// 255 references per level over three levels gives 255^3, about 16.6 million, paths to the same
// data. Reading each data object once keeps this fast and still yields the one id with a complete
// store.
TEST(WallpaperSelection, DataReferencedOverAndOverIsReadOnce) {
    // Three levels of 255 references to one data object, in 3.5 KB: 16 million walks if
    // each were decoded and walked at every reference.
    std::string level = storeBytes(choice(kAerialsProvider, aerialsConfiguration(kLowerID)));
    // Two inner levels are built the same way and then wrapped by a third.
    for (int i = 0; i < 2; ++i) level = sharedDataArray(level, 255, false);
    std::string bytes = sharedDataArray(level, 255, true);
    ASSERT_LT(bytes.size(), 4096u);
    WallpaperSelection s = aerial_wallpaper::parseWallpaperSelection(bytes);
    EXPECT_EQ(s.assetIDs, std::set<std::string>{kUpperID});
    EXPECT_FALSE(s.hasShuffle);
    EXPECT_TRUE(s.isComplete);
}

// Neither buffer decodes to anything useful. The cheap one fits the budget and is simply ignored,
// while the costly one exceeds it and leaves the store incomplete.
TEST(WallpaperSelection, DecodingPastTheStoreBudgetCannotBeVerified) {
    // Outside any configuration an undecodable buffer is ignored, but one that would cost
    // more to decode than the store's budget leaves the store unread in part.
    Value tooCostly = Value::makeData(sharedDataBomb(100000, 400));  // 80 MB once decoded
    Value cheap = Value::makeData(sharedDataBomb(100, 4));
    for (auto [extra, complete] : {std::pair{cheap, true}, std::pair{tooCostly, false}}) {
        SCOPED_TRACE(complete);
        WallpaperSelection s = parse(dict({{"SystemDefault", dict({{"Provider", text(kImageProvider)}})},
                                           {"Extra", extra}}));
        EXPECT_EQ(s.isComplete, complete);
    }
}

// A missing file gives no selection at all rather than an incomplete one; a present file is read
// the same way as raw bytes.
TEST(WallpaperSelection, ReadStoreFile) {
    TempDir dir;
    EXPECT_FALSE(AerialWallpaperScanner::readWallpaperSelection(dir / "missing.plist").has_value());
    writeFile(dir / "Index.plist", storeBytes(store(content({choice(kAerialsProvider, aerialsConfiguration(kLowerID))}),
                                                    content({}))));
    auto selection = AerialWallpaperScanner::readWallpaperSelection(dir / "Index.plist");
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->assetIDs, std::set<std::string>{kUpperID});
    EXPECT_TRUE(selection->isComplete);
}

// No selection, or an incomplete one, is unverified whatever the id or shuffle. A complete
// selection with shuffle refuses every video, referenced or not. Otherwise only a referenced id is
// refused, matched without regard to case, so kLowerID matches the stored kUpperID.
TEST(WallpaperRestriction, PriorityIsUnverifiedThenShuffleThenReferenced) {
    const std::string unverified =
        "Wallpaper selection status could not be verified. Review your wallpaper and screen saver in System "
        "Settings first.";
    const std::string shuffle =
        "Wallpaper settings contain a shuffle selection. This video may be used in rotation; choose a still "
        "wallpaper and screen saver, then rescan.";
    const std::string referenced =
        "Referenced by wallpaper or screen saver settings. Choose another wallpaper and screen saver, then rescan.";
    // Every selection built here references kUpperID; only its flags vary.
    auto selection = [](bool complete, bool shuffled) {
        WallpaperSelection s;
        s.assetIDs = {kUpperID};
        s.hasShuffle = shuffled;
        s.isComplete = complete;
        return std::optional<WallpaperSelection>(s);
    };
    EXPECT_EQ(refusalText(AerialWallpaperScanner::videoRestriction(std::nullopt, kOtherID)), unverified);
    EXPECT_EQ(refusalText(AerialWallpaperScanner::videoRestriction(selection(false, true), kUpperID)), unverified);
    EXPECT_EQ(refusalText(AerialWallpaperScanner::videoRestriction(selection(true, true), kOtherID)), shuffle);
    EXPECT_EQ(refusalText(AerialWallpaperScanner::videoRestriction(selection(true, true), kUpperID)), shuffle);
    EXPECT_EQ(refusalText(AerialWallpaperScanner::videoRestriction(selection(true, false), kLowerID)), referenced);
    EXPECT_EQ(refusalText(AerialWallpaperScanner::videoRestriction(selection(true, false), kOtherID)), std::nullopt);
}

}  // namespace
}  // namespace klarvesta
