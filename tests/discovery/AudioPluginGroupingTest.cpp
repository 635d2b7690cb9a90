// Group keys across the plug-in findings of one walk.
#include <gtest/gtest.h>

#include "discovery/AudioPluginScannerInternal.h"

namespace klarvesta {
namespace {

// Builds an installed-plugin finding whose only metadata is the four fields that grouping reads;
// every other field keeps its default, and resolvedGroupKey starts empty.
FolderItem pluginFinding(const std::string& product, const std::string& vendor, bool inferred,
                         std::optional<std::string> identifier) {
    FolderItem item;
    item.kind = FindingKind::installedPlugin;
    AudioPluginMetadata metadata;
    metadata.product = product;
    metadata.vendor = vendor;
    metadata.vendorIsInferred = inferred;
    metadata.bundleIdentifier = std::move(identifier);
    item.audioPlugin = metadata;
    return item;
}

// Gives one entry per item, in order, and nullopt for an item without plug-in metadata, so the
// tests below can also check the position of findings that are not plug-ins.
std::vector<std::optional<std::string>> keys(const std::vector<FolderItem>& items) {
    std::vector<std::optional<std::string>> out;
    for (const auto& item : items) out.push_back(item.audioPlugin ? item.audioPlugin->resolvedGroupKey : std::nullopt);
    return out;
}

TEST(AudioPluginGrouping, DeclaredKeyJoinsAFindingWithoutIdentifier) {
    std::vector<FolderItem> items = {
        pluginFinding("Reverb", "Acme", false, "com.acme.reverb.vst3"),
        pluginFinding("Reverb", "Acme", false, "com.acme.reverb.component"),
        pluginFinding("Reverb", "Acme", false, std::nullopt),
    };
    // The two identifiers differ only in their last piece and both yield bundle:com.acme.reverb,
    // while the third finding has no identifier and joins them through its declared vendor and
    // product.
    EXPECT_EQ(keys(audio_plugin::resolveGroupKeys(items)),
              (std::vector<std::optional<std::string>>(3, "bundle:com.acme.reverb")));

    // On its own, the same finding has no bundle key to join, so it keeps its name key: vendor and
    // product, lowercased and joined with colons.
    std::vector<FolderItem> alone = {items[2]};
    EXPECT_EQ(keys(audio_plugin::resolveGroupKeys(alone)),
              (std::vector<std::optional<std::string>>{"name:acme:reverb"}));
}

TEST(AudioPluginGrouping, LinksAreTransitiveAndTheSmallestCandidateWins) {
    // b and c share a declared key, a and b a bundle key: all three form one group.
    std::vector<FolderItem> items = {
        pluginFinding("Synth", "Acme", true, "com.zeta.synth"),
        pluginFinding("Synth", "Acme", false, "com.zeta.synth.vst3"),
        pluginFinding("Synth", "acme", false, "com.beta.synth"),
        pluginFinding("Other", "Acme", false, std::nullopt),
    };
    // Items 0 and 1 share bundle:com.zeta.synth. Items 1 and 2 share name:acme:synth, because the
    // name key lowercases "Acme". Item 0 adds no name link because its vendor is inferred. Of the
    // candidates in the group, bundle:com.beta.synth sorts first, so it wins even over the key of
    // the finding that links the group.
    auto result = audio_plugin::resolveGroupKeys(items);
    EXPECT_EQ(keys(result), (std::vector<std::optional<std::string>>{"bundle:com.beta.synth", "bundle:com.beta.synth",
                                                                     "bundle:com.beta.synth", "name:acme:other"}));
}

TEST(AudioPluginGrouping, InferredOrUnknownVendorsDoNotLink) {
    std::vector<FolderItem> items = {
        pluginFinding("Synth", "com.acme", true, "com.acme.synth"),
        pluginFinding("Synth", "com.acme", true, "com.acme.synthx"),
        pluginFinding("Zed", "Unknown vendor", false, std::nullopt),
        pluginFinding("Zed", "Unknown vendor", false, "org.other.zed"),
    };
    // The first two are not joined: their vendors are inferred, and synth and synthx give
    // different bundle keys. The last two are not joined either, because a declared "Unknown
    // vendor" gives no link.
    EXPECT_EQ(keys(audio_plugin::resolveGroupKeys(items)),
              (std::vector<std::optional<std::string>>{"bundle:com.acme.synth", "bundle:com.acme.synthx",
                                                       "name:unknown vendor:zed", "bundle:org.other.zed"}));
}

TEST(AudioPluginGrouping, KeepsOrderAndLeavesOtherFindingsAlone) {
    FolderItem other;
    other.name = "not a plug-in";
    auto withKey = pluginFinding("Synth", "Acme", false, "com.acme.synth");
    withKey.audioPlugin->resolvedGroupKey = "bundle:aaa";
    // The first finding links to withKey by name:acme:synth. The finding in the middle has no
    // plug-in metadata and must come back unchanged and in place.
    std::vector<FolderItem> items = {pluginFinding("Synth", "Acme", false, std::nullopt), other, withKey};
    auto result = audio_plugin::resolveGroupKeys(items);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[1], other);
    // An existing resolved key is a candidate and is smaller than the bundle key.
    EXPECT_EQ(keys(result), (std::vector<std::optional<std::string>>{"bundle:aaa", std::nullopt, "bundle:aaa"}));
}

}  // namespace
}  // namespace klarvesta
