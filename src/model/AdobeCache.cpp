/*
 * Gives each Adobe cache kind its display title and turns the user's list of cache folders to and
 * from stored JSON text. Decoding rejects the whole list when any item lacks a path or type text
 * or names an unknown type, so a partly readable list never comes back shortened.
 */
#include "model/AdobeCache.h"

#include "platform/Json.h"

namespace klarvesta {

std::string title(AdobeCacheType type) {
    switch (type) {
        case AdobeCacheType::premiereMedia: return "Premiere Media Cache Files";
        case AdobeCacheType::premiereDatabase: return "Adobe Media Cache Database";
        case AdobeCacheType::afterEffectsDisk: return "After Effects Disk Cache";
    }
    return {};
}

// The type prefix keeps ids apart when one path is added under two kinds, as in "premiereMedia:/x"
// and "afterEffectsDisk:/x".
std::string AdobeCacheLocation::id() const { return rawValue(type) + ":" + path; }

std::string encodeAdobeCacheLocations(const std::vector<AdobeCacheLocation>& locations) {
    json::Json array = json::Json::array();
    for (const auto& location : locations) {
        json::Json object = json::Json::object();
        object["path"] = location.path;
        object["type"] = rawValue(location.type);
        array.push_back(std::move(object));
    }
    // Paths are byte strings; replace invalid UTF-8 rather than failing the whole list.
    return array.dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

std::optional<std::vector<AdobeCacheLocation>> decodeAdobeCacheLocations(const std::string& text) {
    auto parsed = json::parse(text);
    // Unparsable text and a top level that is not an array both give nullopt; an empty array
    // decodes to an empty list.
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<AdobeCacheLocation> locations;
    for (const auto& item : *parsed) {
        auto path = json::stringFor(item, "path");
        auto typeText = json::stringFor(item, "type");
        if (!path || !typeText) return std::nullopt;
        auto type = fromRawValue<AdobeCacheType>(*typeText);
        if (!type) return std::nullopt;
        locations.push_back({*path, *type});
    }
    return locations;
}

}  // namespace klarvesta
