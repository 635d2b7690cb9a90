#pragma once
// The three lists the user edits in the main window, as they are kept in the settings.
#include <optional>
#include <string>
#include <vector>

#include "model/AdobeCache.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

inline constexpr const char* kProjectFoldersKey = "com.zel.klarvesta.projectFolders";
inline constexpr const char* kExcludedPathsKey = "com.zel.klarvesta.excludedPaths";
inline constexpr const char* kAdobeCacheLocationsKey = "com.zel.klarvesta.adobeCacheLocations";
inline constexpr const char* kAudioWorkstationsKey = "com.zel.klarvesta.audioWorkstations";

// The stored list of texts under `key`; empty when absent or not made only of texts.
std::vector<std::string> readStoredPathList(const SettingsStore& store, const std::string& key);

// The stored Adobe cache folder bytes; empty when absent.
std::string readAdobeLocationsData(const SettingsStore& store);

// The Adobe cache folders decoded from `data`; empty when the bytes do not decode.
std::vector<AdobeCacheLocation> decodeStoredAdobeLocations(const std::string& data);

// The JSON bytes of the list, or nothing when a path cannot be written as a JSON text
// (a path that is not valid UTF-8 would otherwise be stored as a different path).
std::optional<std::string> encodeStoredAdobeLocations(const std::vector<AdobeCacheLocation>& locations);

}  // namespace klarvesta
