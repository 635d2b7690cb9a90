#pragma once
// Fixture helpers for the plug-in and leftover discoverers: bundles with information lists
// in either property-list format, VST3 module information, application bundles, and a
// guard that points the fixed locations at a fixture tree for one test.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PropertyList.h"

namespace klarvesta::testing {

// Points home() and the system root at fixture folders; restores the defaults when destroyed.
class LocationsOverride {
public:
    LocationsOverride(const std::string& home, const std::string& systemRoot);
    ~LocationsOverride();
    LocationsOverride(const LocationsOverride&) = delete;
    LocationsOverride& operator=(const LocationsOverride&) = delete;
};

// A dictionary of texts, in the given order.
plist::Value stringDictionary(const std::vector<std::pair<std::string, std::string>>& entries);

// The same with an "AudioComponents" list holding one dictionary per component name.
plist::Value withComponents(plist::Value dictionary, const std::vector<std::string>& componentNames);

// A bundle folder with a payload file of `bytes` (none when 0) and, when given, its
// Contents/Info.plist written in `format`.
void makeBundle(const std::string& path, const std::optional<plist::Value>& info, std::int64_t bytes = 4096,
                plist::Format format = plist::Format::xml);

// Writes Contents/Resources/moduleinfo.json of a VST3 bundle.
void writeModuleInfo(const std::string& bundlePath, const std::string& json);

// An application bundle whose information list holds the given identifier and bundle name
// (each left out when absent).
void makeApplication(const std::string& path, const std::optional<std::string>& identifier,
                     const std::optional<std::string>& bundleName, plist::Format format = plist::Format::binary);

}  // namespace klarvesta::testing
