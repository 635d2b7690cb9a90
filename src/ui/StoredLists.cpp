/*
 * Reads the stored lists, with absent or wrongly typed values falling back to empty. Adobe cache
 * folders are encoded only when every path is valid UTF-8.
 */
#include "ui/StoredLists.h"

#include "platform/Text.h"

namespace klarvesta {

std::vector<std::string> readStoredPathList(const SettingsStore& store, const std::string& key) {
    return store.stringArray(key).value_or(std::vector<std::string>{});
}

std::string readAdobeLocationsData(const SettingsStore& store) {
    return store.data(kAdobeCacheLocationsKey).value_or(std::string{});
}

std::vector<AdobeCacheLocation> decodeStoredAdobeLocations(const std::string& data) {
    return decodeAdobeCacheLocations(data).value_or(std::vector<AdobeCacheLocation>{});
}

std::optional<std::string> encodeStoredAdobeLocations(const std::vector<AdobeCacheLocation>& locations) {
    // One invalid path rejects the whole list rather than dropping only that entry.
    for (const auto& location : locations)
        if (!text::isValidUtf8(location.path)) return std::nullopt;
    return encodeAdobeCacheLocations(locations);
}

}  // namespace klarvesta
