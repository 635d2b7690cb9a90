/*
 * Helpers that write bundle and application folders holding information lists and payload files.
 * LocationsOverride points the process-wide home and system root at fixture folders for its
 * lifetime, then sets both back to "". It must therefore outlive the code under test that reads
 * those locations.
 */
#include "support/PluginFixtures.h"

#include "platform/Locations.h"
#include "platform/Paths.h"
#include "support/Fixture.h"

namespace klarvesta::testing {

// Both locations are set in the constructor, so the fixture tree takes effect as soon as the guard
// exists.
LocationsOverride::LocationsOverride(const std::string& home, const std::string& systemRoot) {
    locations::setHome(home);
    locations::setSystemRoot(systemRoot);
}

// An empty text is what this guard uses for the default; there is no saved value to restore, so
// nested guards do not stack.
LocationsOverride::~LocationsOverride() {
    locations::setHome("");
    locations::setSystemRoot("");
}

// Entries are appended in the given order, and this function does not check for duplicate keys.
plist::Value stringDictionary(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<plist::Member> items;
    for (const auto& [key, value] : entries) items.emplace_back(key, plist::Value::makeString(value));
    return plist::Value::makeDictionary(std::move(items));
}

// The dictionary is taken by value, and AudioComponents is appended after its existing members.
// Each component gets the type "aufx"; an empty name list still adds an empty array.
plist::Value withComponents(plist::Value dictionary, const std::vector<std::string>& componentNames) {
    std::vector<plist::Value> components;
    for (const auto& name : componentNames) components.push_back(stringDictionary({{"name", name}, {"type", "aufx"}}));
    dictionary.dictionary.emplace_back("AudioComponents", plist::Value::makeArray(std::move(components)));
    return dictionary;
}

void makeBundle(const std::string& path, const std::optional<plist::Value>& info, std::int64_t bytes,
                plist::Format format) {
    // The bundle folder is made first, so it exists even when there is neither a payload nor an
    // information list.
    makeDirs(path);
    // A byte count of 0 or less writes no payload.
    if (bytes > 0) makeAllocatedFile(paths::append(path, "Contents/MacOS/payload"), bytes);
    if (info) writePlist(paths::append(path, "Contents/Info.plist"), *info, format);
}

void writeModuleInfo(const std::string& bundlePath, const std::string& json) {
    writeFile(paths::append(bundlePath, "Contents/Resources/moduleinfo.json"), json);
}

void makeApplication(const std::string& path, const std::optional<std::string>& identifier,
                     const std::optional<std::string>& bundleName, plist::Format format) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (identifier) entries.emplace_back("CFBundleIdentifier", *identifier);
    if (bundleName) entries.emplace_back("CFBundleName", *bundleName);
    // With both values absent, an empty dictionary is still written.
    writePlist(paths::append(path, "Contents/Info.plist"), stringDictionary(entries), format);
}

}  // namespace klarvesta::testing
