// Reading the wallpaper selection store: which aerial asset ids the wallpaper and
// screen-saver choices name, and whether a rotation is configured.
#include <array>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

#include "discovery/AerialWallpaperScanner.h"
#include "discovery/AerialWallpaperScannerInternal.h"
#include "platform/FileSystem.h"
#include "platform/ReadLimits.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

namespace klarvesta {
namespace {

constexpr int kMaxDepth = 31;

// What decoding the store and every property list nested in it may cost together.
constexpr std::size_t kStoreDecodeBudget = 32 * 1024 * 1024;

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

// Decodes the byte buffers met in one walk, each distinct one once, all within one budget
// together with the store itself. A buffer referenced many times (a binary store may point
// at one object from everywhere) is decoded and walked once per place in the walk that can
// make a difference, so the work stays bounded by what the store holds.
class NestedDecoder {
public:
    plist::DecodeBudget& budget() { return budget_; }

    // The decoded property list of `bytes`, or nullptr when they do not decode.
    const plist::Value* decode(const std::string& bytes) {
        auto [entry, isNew] = decoded_.try_emplace(bytes);
        if (isNew) entry->second = plist::parse(bytes, budget_);
        return entry->second ? &*entry->second : nullptr;
    }

    // True the first time a decoded value is walked with these arguments; walking it again
    // the same way would add nothing.
    bool firstWalk(const plist::Value* decoded, bool inConfiguration, int depth) {
        return walked_.emplace(decoded, inConfiguration, depth).second;
    }

private:
    plist::DecodeBudget budget_{kStoreDecodeBudget};
    std::map<std::string, std::optional<plist::Value>> decoded_;
    std::set<std::tuple<const plist::Value*, bool, int>> walked_;
};

// A "Shuffle" value: null and the text "$null" mean no rotation; anything else means one.
void applyShuffle(const plist::Value& dictionary, WallpaperSelection& state) {
    const plist::Value* shuffle = dictionary.find("Shuffle");
    if (shuffle == nullptr || shuffle->type == plist::Value::Type::null) return;
    if (shuffle->isString() && shuffle->string == "$null") return;
    state.hasShuffle = true;
}

// The configuration dictionary of an aerials choice: a dictionary, or bytes that decode
// to one; nullptr when there is none.
const plist::Value* aerialsConfiguration(const plist::Value& choice, NestedDecoder& decoder) {
    const plist::Value* configuration = choice.find(std::string(kConfigurationKey));
    if (configuration != nullptr && configuration->isData()) configuration = decoder.decode(configuration->string);
    if (configuration == nullptr || !configuration->isDictionary()) return nullptr;
    return configuration;
}

void readAerialsAssetID(const plist::Value& choice, WallpaperSelection& state, NestedDecoder& decoder) {
    const plist::Value* configuration = aerialsConfiguration(choice, decoder);
    if (configuration == nullptr) {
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

void applyProvider(const plist::Value& dictionary, WallpaperSelection& state, std::int64_t& providerCount,
                   NestedDecoder& decoder) {
    auto provider = dictionary.stringFor("Provider");
    if (!provider) return;
    ++providerCount;
    if (!isKnownProvider(*provider)) state.isComplete = false;
    if (*provider == kAerialsProvider) readAerialsAssetID(dictionary, state, decoder);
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

void walk(const plist::Value& value, bool inConfiguration, int depth, WallpaperSelection& state,
          std::int64_t& providerCount, NestedDecoder& decoder) {
    if (depth > kMaxDepth) {
        state.isComplete = false;
        return;
    }
    switch (value.type) {
        case plist::Value::Type::data: {
            const plist::Value* decoded = decoder.decode(value.string);
            if (decoded == nullptr) {
                if (inConfiguration) state.isComplete = false;
            } else if (decoder.firstWalk(decoded, inConfiguration, depth + 1)) {
                walk(*decoded, inConfiguration, depth + 1, state, providerCount, decoder);
            }
            return;
        }
        case plist::Value::Type::dictionary:
            applyShuffle(value, state);
            applyProvider(value, state, providerCount, decoder);
            for (const auto& [key, child] : value.dictionary)
                walk(child, inConfiguration || key == kConfigurationKey, depth + 1, state, providerCount, decoder);
            return;
        case plist::Value::Type::array:
            for (const auto& item : value.array) walk(item, inConfiguration, depth + 1, state, providerCount, decoder);
            return;
        case plist::Value::Type::string:
            if (inConfiguration) applyConfigurationText(value.string, state);
            return;
        default:
            return;
    }
}

// A walk that ran out of decoding budget has not seen everything the store holds.
void walkWithin(const plist::Value& value, bool inConfiguration, int depth, WallpaperSelection& state,
                std::int64_t& providerCount, NestedDecoder& decoder) {
    walk(value, inConfiguration, depth, state, providerCount, decoder);
    if (decoder.budget().isExhausted()) state.isComplete = false;
}

}  // namespace

WallpaperSelection aerial_wallpaper::parseWallpaperSelection(const std::string& bytes) {
    NestedDecoder decoder;
    auto root = plist::parse(bytes, decoder.budget());
    if (!root || !hasTopLevelKey(*root)) return WallpaperSelection{};
    WallpaperSelection state;
    state.isComplete = true;
    std::int64_t providerCount = 0;
    walkWithin(*root, false, 0, state, providerCount, decoder);
    if (providerCount < 1) state.isComplete = false;
    return state;
}

void aerial_wallpaper::collectWallpaperReferences(const plist::Value& value, bool inConfiguration, int depth,
                                                  WallpaperSelection& state, std::int64_t& providerCount) {
    NestedDecoder decoder;
    walkWithin(value, inConfiguration, depth, state, providerCount, decoder);
}

std::optional<WallpaperSelection> AerialWallpaperScanner::readWallpaperSelection(const std::string& storePath) {
    // A regular file only: a link or a special file (a FIFO would block) counts as unreadable.
    auto bytes = fs::readSmallRegularFile(storePath, read_limits::kWallpaperStoreBytes);
    if (!bytes) return std::nullopt;
    return aerial_wallpaper::parseWallpaperSelection(*bytes);
}

}  // namespace klarvesta
