// The engine wired to the real discoverers' re-checks, on fixture trees.
#include <gtest/gtest.h>

#include "cleanup/DefaultRechecks.h"
#include "platform/FileSystem.h"
#include "support/CleanupFixtures.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;

constexpr const char* kAssetID = "0C6DF2C5-4A16-4D7B-8C3C-2B1B5B2D4E11";

bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

// A wallpaper store whose one desktop choice is the aerial `assetID`.
plist::Value storeChoosing(const std::string& assetID) {
    using plist::Value;
    Value choice = Value::makeDictionary(
        {{"Provider", Value::makeString("com.apple.wallpaper.choice.aerials")},
         {"Configuration", Value::makeDictionary({{"assetID", Value::makeString(assetID)}})}});
    Value content = Value::makeDictionary({{"Choices", Value::makeArray({choice})}});
    Value desktop = Value::makeDictionary({{"Content", content}});
    return Value::makeDictionary(
        {{"AllSpacesAndDisplays", Value::makeDictionary({{"Desktop", desktop}})}});
}

class DefaultRechecksTest : public CleanerTest {
protected:
    std::shared_ptr<const CleanupRechecks> engineRechecks() const override {
        return std::make_shared<DefaultRechecks>();
    }
};

TEST_F(DefaultRechecksTest, AerialVideoIsCheckedAgainstTheStoreOnDisk) {
    const std::string store = dir / "home/Library/Application Support/com.apple.wallpaper/Store/Index.plist";
    struct Case {
        std::string label;
        std::optional<std::string> chosenAsset;  // absent: no store file
        std::optional<std::string> expected;     // absent: removed
    };
    const Case cases[] = {
        {"store missing", std::nullopt,
         "Wallpaper selection status could not be verified. Review your wallpaper and screen saver in System "
         "Settings first."},
        {"video chosen", std::string(kAssetID),
         "Referenced by wallpaper or screen saver settings. Choose another wallpaper and screen saver, then rescan."},
        {"another video chosen", std::string("11111111-2222-3333-4444-555555555555"), std::nullopt},
    };
    for (const auto& c : cases) {
        ::unlink(store.c_str());
        if (c.chosenAsset) testing::writePlist(store, storeChoosing(*c.chosenAsset), plist::Format::binary);
        FolderItem video = folder(c.label + ".mov");
        video.category = CleanupCategory::aerialWallpapers;
        video.kind = FindingKind::aerialVideo;
        video.aerialAssetID = "0c6df2c5-4a16-4d7b-8c3c-2b1b5b2d4e11";  // compared upper-cased
        video.aerialSelectionStorePath = store;

        CleanupResult result = run({video});

        EXPECT_EQ(result.errors.empty() ? std::nullopt : std::optional(result.errors[0]),
                  c.expected ? std::optional(video.name + ": " + *c.expected) : std::nullopt)
            << c.label;
        EXPECT_EQ(present(video.path), c.expected.has_value()) << c.label;
    }
}

TEST_F(DefaultRechecksTest, LeftoverWithAnUnknownRuleIsRefused) {
    FolderItem item = folder("Leftover");
    item.kind = FindingKind::pluginLeftover;
    item.category = CleanupCategory::pluginLeftovers;
    item.pluginLeftover = PluginLeftoverContext{"no-such-rule", PluginLeftoverEnvironment::current()};

    CleanupResult result = run({item});

    EXPECT_EQ(result.errors,
              (std::vector<std::string>{"Leftover: The leftover rule is unavailable. Rescan before removal."}));
    EXPECT_TRUE(present(item.path));
}

TEST_F(DefaultRechecksTest, AdobeCacheMustStillHoldOnlyCacheFiles) {
    testing::makeAllocatedFile(dir / "data/Media Cache Files/clip.cfa", 4096);
    FolderItem cache = testing::selectedFinding(dir / "data/Media Cache Files", "Media Cache Files",
                                                FindingKind::adobeCache, CleanupCategory::adobeCaches);
    cache.adobeCacheType = AdobeCacheType::premiereMedia;
    cache.recreateFolderAfterDelete = true;
    testing::makeAllocatedFile(dir / "data/Mixed/clip.cfa", 4096);
    testing::writeFile(dir / "data/Mixed/project.prproj", "project");
    FolderItem mixed = testing::selectedFinding(dir / "data/Mixed", "Mixed", FindingKind::adobeCache,
                                                CleanupCategory::adobeCaches);
    mixed.adobeCacheType = AdobeCacheType::premiereMedia;

    CleanupResult result = run({cache, mixed}, RemovalMethod::trash);

    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].rfind("Mixed: This folder contains files outside the supported cache formats.", 0), 0u)
        << result.errors[0];
    EXPECT_EQ(result.succeededPaths, (std::vector<std::string>{cache.path}));
    EXPECT_TRUE(fs::existsAsDirectory(cache.path));
    EXPECT_FALSE(present(cache.path + "/clip.cfa"));
    EXPECT_TRUE(present(mixed.path + "/project.prproj"));
}

}  // namespace
}  // namespace klarvesta
