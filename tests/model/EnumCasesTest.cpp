/*
 * Verifies the raw string values of the model's enums: their declaration order as listed by
 * allCases, the round trip through fromRawValue, and that conversion accepts only exact matches.
 * It also pins each plugin format's bundle extension. The cache-location JSON stores these raw
 * values as "type", so renaming one stops text written before the rename from decoding.
 */
#include <gtest/gtest.h>

#include "cleanup/CleanupResult.h"
#include "model/AdobeCache.h"
#include "model/AudioPlugin.h"
#include "model/CleanupCategory.h"
#include "model/FindingKind.h"
#include "model/SafetyTier.h"

namespace klarvesta {
namespace {

// Every case's raw value, in declaration order, converts back to the same case.
template <typename E>
std::vector<std::string> rawValuesRoundTrip() {
    // Returning the collected names lets each test compare both the values and their order in one
    // assertion; the round-trip checks run along the way.
    std::vector<std::string> names;
    for (E value : allCases<E>()) {
        names.push_back(rawValue(value));
        EXPECT_EQ(fromRawValue<E>(names.back()), value) << names.back();
    }
    return names;
}

TEST(EnumCases, RawValuesInDeclarationOrder) {
    EXPECT_EQ(rawValuesRoundTrip<CleanupCategory>(),
              (std::vector<std::string>{"adobeCaches", "aerialWallpapers", "projectBuildOutputs",
                                        "distributionArtifacts", "projectDependencies", "safeCaches",
                                        "developerTools", "simulators", "pluginLeftovers", "dormantPlugins",
                                        "containerResidue"}));
    EXPECT_EQ(rawValuesRoundTrip<FindingKind>(),
              (std::vector<std::string>{"cache", "dependencies", "buildOutput", "androidDebugOutput",
                                        "distributionArtifact", "applicationData", "installedPlugin",
                                        "pluginLeftover", "aerialVideo", "adobeCache"}));
    EXPECT_EQ(rawValuesRoundTrip<SafetyTier>(), (std::vector<std::string>{"safe", "developer", "caution"}));
    EXPECT_EQ(rawValuesRoundTrip<AdobeCacheType>(),
              (std::vector<std::string>{"premiereMedia", "premiereDatabase", "afterEffectsDisk"}));
    // Plugin formats use uppercase raw values, unlike the camelCase values of the other enums.
    EXPECT_EQ(rawValuesRoundTrip<AudioPluginFormat>(), (std::vector<std::string>{"AU", "VST2", "VST3", "AAX"}));
    EXPECT_EQ(rawValuesRoundTrip<AudioWorkstation>(),
              (std::vector<std::string>{"logic", "garageBand", "mainStage", "live", "cubase", "reaper", "studioOne",
                                        "proTools", "other"}));
    EXPECT_EQ(rawValuesRoundTrip<RemovalMethod>(), (std::vector<std::string>{"trash", "permanent"}));
}

// Matching is exact: wrong case, a trailing space, empty text, and a NUL after a valid name are
// all rejected.
TEST(EnumCases, ConversionAcceptsExactlyTheRawValues) {
    EXPECT_FALSE(fromRawValue<CleanupCategory>("SafeCaches"));
    EXPECT_EQ(fromRawValue<CleanupCategory>("safeCaches"), CleanupCategory::safeCaches);
    EXPECT_FALSE(fromRawValue<CleanupCategory>("safeCaches "));
    EXPECT_FALSE(fromRawValue<FindingKind>("Cache"));
    EXPECT_FALSE(fromRawValue<SafetyTier>("SAFE"));
    EXPECT_FALSE(fromRawValue<AdobeCacheType>("PremiereMedia"));
    EXPECT_FALSE(fromRawValue<AudioPluginFormat>("vst3"));
    EXPECT_FALSE(fromRawValue<AudioWorkstation>("Logic"));
    EXPECT_FALSE(fromRawValue<RemovalMethod>("Trash"));
    EXPECT_FALSE(fromRawValue<RemovalMethod>("TRASH"));
    EXPECT_FALSE(fromRawValue<RemovalMethod>(""));
    // The string_view has length 7, so the NUL and the trailing x are part of the input. A
    // conversion that stopped at the NUL would accept it as cache.
    EXPECT_FALSE(fromRawValue<FindingKind>(std::string_view("cache\0x", 7)));
}

TEST(EnumCases, AudioPluginFormatBundleExtensions) {
    EXPECT_EQ(bundleExtension(AudioPluginFormat::au), "component");
    EXPECT_EQ(bundleExtension(AudioPluginFormat::vst2), "vst");
    EXPECT_EQ(bundleExtension(AudioPluginFormat::vst3), "vst3");
    EXPECT_EQ(bundleExtension(AudioPluginFormat::aax), "aaxplugin");
}

}  // namespace
}  // namespace klarvesta
