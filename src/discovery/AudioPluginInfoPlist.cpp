// Reading a plug-in bundle's information list and recognising Apple's ASAF bundles.
#include <array>

#include "discovery/AudioPluginScannerInternal.h"
#include "platform/Paths.h"
#include "platform/PropertyListFile.h"
#include "platform/ReadLimits.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

// Checked in order: the usual bundle layout first, then an information list at the bundle's top
// level.
constexpr std::array<const char*, 2> kInfoPlistCandidates = {"Contents/Info.plist", "Info.plist"};

}  // namespace

// The first candidate that reads as a dictionary within the size limit wins. When neither does,
// the caller treats the metadata as missing.
std::optional<plist::Value> audio_plugin::readInfoPlist(const std::string& bundlePath) {
    for (const char* candidate : kInfoPlistCandidates) {
        if (auto value = plist::readPropertyListDictionary(paths::append(bundlePath, candidate), read_limits::kAudioPluginInfoPlistBytes))
            return value;
    }
    return std::nullopt;
}

bool audio_plugin::isAppleASAFPlugin(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist) {
    // Example: "ASAF Reverb.component" gives the stem "asaf reverb", which matches the "asaf "
    // prefix. "asafx.component" gives "asafx", which does not.
    std::string stem = text::lowercased(paths::deletingExtension(paths::lastComponent(bundlePath)));
    if (stem == "asaf" || stem.starts_with("asaf ")) return true;
    if (!infoPlist) return false;
    // When the component list is absent or holds non-dictionaries, only the file-name test above
    // can recognise the bundle.
    const auto* components = audio_plugin::audioComponentList(*infoPlist);
    if (components == nullptr) return false;
    for (const auto& component : *components) {
        auto name = component.stringFor("name");
        // The test is case-insensitive because the name is lowercased before it is compared with
        // the lowercase prefix.
        if (name && text::lowercased(*name).starts_with("apple: asaf ")) return true;
    }
    return false;
}

}  // namespace klarvesta
