// A VST3 bundle's "moduleinfo.json" and how it overrides the information list.
#include <algorithm>
#include <map>

#include "discovery/AudioPluginScannerInternal.h"
#include "platform/JsonFile.h"
#include "platform/Paths.h"
#include "platform/ReadLimits.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

// The "Category" text that a class must carry for its name to count.
constexpr const char* kAudioModuleCategory = "Audio Module Class";

// The dictionary is a list of key-value pairs. The first pair with the key has its value replaced
// in place, keeping the order; otherwise a pair is appended.
void setString(plist::Value& dictionary, const std::string& key, const std::string& text) {
    for (auto& [existingKey, value] : dictionary.dictionary) {
        if (existingKey == key) {
            value = plist::Value::makeString(text);
            return;
        }
    }
    dictionary.dictionary.emplace_back(key, plist::Value::makeString(text));
}

// "Factory Info" / "Vendor", untrimmed, when it is a text that is not blank.
std::optional<std::string> factoryVendor(const json::Json& moduleInfo) {
    auto factory = moduleInfo.find("Factory Info");
    if (factory == moduleInfo.end() || !factory->is_object()) return std::nullopt;
    auto vendor = json::stringFor(*factory, "Vendor");
    // A blank vendor is rejected here. The vendor itself is returned untrimmed because usableText
    // trims it when it is read back as "CFBundleVendor".
    if (!vendor || text::trimmed(*vendor).empty()) return std::nullopt;
    return vendor;
}

// The trimmed name shared by every audio-module class, when there is exactly one such name.
std::optional<std::string> singleAudioModuleName(const json::Json& moduleInfo) {
    auto classes = moduleInfo.find("Classes");
    if (classes == moduleInfo.end() || !classes->is_array()) return std::nullopt;
    // A single non-object class discards the whole class list.
    if (!std::all_of(classes->begin(), classes->end(), [](const json::Json& c) { return c.is_object(); }))
        return std::nullopt;
    // Keyed by NFC form, so spellings that differ only in Unicode normalisation count as one name.
    // Example: "Reverb" and " Reverb " both trim to "Reverb" and give one name, while "A" and "B"
    // give two names and no result.
    std::map<std::string, std::string> names;  // canonical form -> first spelling met
    for (const auto& entry : *classes) {
        // An entry without a text "Category" compares unequal and is skipped.
        if (json::stringFor(entry, "Category") != kAudioModuleCategory) continue;
        auto name = json::stringFor(entry, "Name");
        if (!name) continue;
        std::string trimmedName = text::trimmed(*name);
        if (!trimmedName.empty()) names.emplace(text::nfc(trimmedName), trimmedName);
    }
    if (names.size() != 1) return std::nullopt;
    return names.begin()->second;
}

}  // namespace

std::optional<json::Json> audio_plugin::readModuleInfo(const std::string& bundlePath) {
    std::string path = paths::append(bundlePath, "Contents/Resources/moduleinfo.json");
    // When the standardized path differs from the path with links resolved, the file lies behind a
    // link and is not read.
    if (paths::standardize(path) != paths::resolveSymlinks(path)) return std::nullopt;
    return json::readJsonObject(path, read_limits::kAudioPluginModuleInfoBytes);
}

plist::Value audio_plugin::applyModuleInfo(const std::optional<plist::Value>& infoPlist, const json::Json& moduleInfo) {
    // Starts from an empty dictionary when the bundle has no information list, so module
    // information alone can still name the product and vendor.
    plist::Value source = infoPlist ? *infoPlist : plist::Value::makeDictionary({});
    if (auto vendor = factoryVendor(moduleInfo)) setString(source, "CFBundleVendor", *vendor);
    if (auto name = singleAudioModuleName(moduleInfo)) setString(source, "CFBundleDisplayName", *name);
    return source;
}

}  // namespace klarvesta
