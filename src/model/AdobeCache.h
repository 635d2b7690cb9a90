#pragma once
#include <optional>
#include <string>
#include <vector>

#include "model/EnumText.h"

namespace klarvesta {

// The kinds of Adobe cache the system can clean.
enum class AdobeCacheType { premiereMedia, premiereDatabase, afterEffectsDisk };

template <>
struct EnumCases<AdobeCacheType> {
    static constexpr std::array<std::pair<AdobeCacheType, const char*>, 3> list{
        {{AdobeCacheType::premiereMedia, "premiereMedia"},
         {AdobeCacheType::premiereDatabase, "premiereDatabase"},
         {AdobeCacheType::afterEffectsDisk, "afterEffectsDisk"}}};
};

// "Premiere Media Cache Files", "Adobe Media Cache Database", "After Effects Disk Cache".
std::string title(AdobeCacheType type);

// One cache folder that the user added, with its kind.
struct AdobeCacheLocation {
    std::string path;
    AdobeCacheType type = AdobeCacheType::premiereMedia;

    // "<type raw value>:<path>"
    std::string id() const;

    bool operator==(const AdobeCacheLocation&) const = default;
};

// The stored list: a JSON array of {"path": text, "type": raw value} objects.
std::string encodeAdobeCacheLocations(const std::vector<AdobeCacheLocation>& locations);
// nullopt when the text is not such a list or any item fails to decode.
std::optional<std::vector<AdobeCacheLocation>> decodeAdobeCacheLocations(const std::string& json);

}  // namespace klarvesta
