// Reading the wallpaper selection store: which aerial asset ids the wallpaper and
// screen-saver choices name, and whether a rotation is configured.
#include <array>
#include <string_view>

#include "discovery/AerialWallpaperScanner.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

namespace klarvesta {
namespace {

constexpr int kMaxDepth = 31;
// The store is a few kilobytes; anything near this size is not a store we can trust.
constexpr std::size_t kMaxStoreBytes = 16 * 1024 * 1024;

constexpr std::string_view kAerialsProvider = "com.apple.wallpaper.choice.aerials";
constexpr std::array<std::string_view, 5> kKnownProviders{
    kAerialsProvider,
    "com.apple.wallpaper.choice.image",
    "com.apple.wallpaper.choice.color",
    "com.apple.wallpaper.choice.gradient",
    "com.apple.wallpaper.choice.screen-saver",
};
constexpr std::array<std::string_view, 3> kTopLevelKeys{"AllSpacesAndDisplays", "Spaces", "SystemDefault"};
constexpr std::string_view kConfigurationKey = "Configuration";

bool isKnownProvider(const std::string& provider) {
    for (auto known : kKnownProviders)
        if (provider == known) return true;
    return false;
}

bool isUuidText(const std::string& text) { return Uuid::parse(text).has_value(); }

// Upper case of a text already known to be a UUID (ASCII only).
std::string upperCaseUuid(const std::string& uuid) { return text::uppercased(uuid); }

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A "Shuffle" value: null and the text "$null" mean no rotation; anything else means one.
void applyShuffle(const plist::Value& dictionary, WallpaperSelection& state) {
    const plist::Value* shuffle = dictionary.find("Shuffle");
    if (shuffle == nullptr || shuffle->type == plist::Value::Type::null) return;
    if (shuffle->isString() && shuffle->string == "$null") return;
    state.hasShuffle = true;
}

// The configuration dictionary of an aerials choice: a dictionary, or bytes that decode
// to one.
std::optional<plist::Value> aerialsConfiguration(const plist::Value& choice) {
    const plist::Value* configuration = choice.find(std::string(kConfigurationKey));
    if (configuration == nullptr) return std::nullopt;
    if (configuration->isData()) {
        auto decoded = plist::parse(configuration->string);
        if (decoded && decoded->isDictionary()) return decoded;
        return std::nullopt;
    }
    if (configuration->isDictionary()) return *configuration;
    return std::nullopt;
}

void readAerialsAssetID(const plist::Value& choice, WallpaperSelection& state) {
    auto configuration = aerialsConfiguration(choice);
    if (!configuration) {
        state.isComplete = false;
        return;
    }
    auto assetID = configuration->stringFor("assetID");
    if (!assetID || !isUuidText(*assetID)) {
        state.isComplete = false;
        return;
    }
    state.assetIDs.insert(upperCaseUuid(*assetID));
}

void applyProvider(const plist::Value& dictionary, WallpaperSelection& state, std::int64_t& providerCount) {
    auto provider = dictionary.stringFor("Provider");
    if (!provider) return;
    ++providerCount;
    if (!isKnownProvider(*provider)) state.isComplete = false;
    if (*provider == kAerialsProvider) readAerialsAssetID(dictionary, state);
}

// A text below a "Configuration" key: any UUID counts as referenced, and a named aerial
// screen-saver or wallpaper extension counts as a rotation.
void applyConfigurationText(const std::string& value, WallpaperSelection& state) {
    if (isUuidText(value)) state.assetIDs.insert(upperCaseUuid(value));
    if (contains(text::lowercased(value), "aerial") && (contains(value, ".appex") || contains(value, ".saver")))
        state.hasShuffle = true;
}

bool hasTopLevelKey(const plist::Value& root) {
    if (!root.isDictionary()) return false;
    for (auto key : kTopLevelKeys)
        if (root.find(std::string(key)) != nullptr) return true;
    return false;
}

}  // namespace

WallpaperSelection AerialWallpaperScanner::parseWallpaperSelection(const std::string& bytes) {
    auto root = plist::parse(bytes);
    if (!root || !hasTopLevelKey(*root)) return WallpaperSelection{};
    WallpaperSelection state;
    state.isComplete = true;
    std::int64_t providerCount = 0;
    collectWallpaperReferences(*root, false, 0, state, providerCount);
    if (providerCount < 1) state.isComplete = false;
    return state;
}

void AerialWallpaperScanner::collectWallpaperReferences(const plist::Value& value, bool inConfiguration, int depth,
                                                        WallpaperSelection& state, std::int64_t& providerCount) {
    if (depth > kMaxDepth) {
        state.isComplete = false;
        return;
    }
    switch (value.type) {
        case plist::Value::Type::data: {
            auto decoded = plist::parse(value.string);
            if (decoded) {
                collectWallpaperReferences(*decoded, inConfiguration, depth + 1, state, providerCount);
            } else if (inConfiguration) {
                state.isComplete = false;
            }
            return;
        }
        case plist::Value::Type::dictionary:
            applyShuffle(value, state);
            applyProvider(value, state, providerCount);
            for (const auto& [key, child] : value.dictionary)
                collectWallpaperReferences(child, inConfiguration || key == kConfigurationKey, depth + 1, state,
                                           providerCount);
            return;
        case plist::Value::Type::array:
            for (const auto& item : value.array)
                collectWallpaperReferences(item, inConfiguration, depth + 1, state, providerCount);
            return;
        case plist::Value::Type::string:
            if (inConfiguration) applyConfigurationText(value.string, state);
            return;
        default:
            return;
    }
}

std::optional<WallpaperSelection> AerialWallpaperScanner::readWallpaperSelection(const std::string& storePath) {
    // A regular file only: a link or a special file (a FIFO would block) counts as unreadable.
    auto bytes = fs::readSmallRegularFile(storePath, kMaxStoreBytes);
    if (!bytes) return std::nullopt;
    return parseWallpaperSelection(*bytes);
}

}  // namespace klarvesta
