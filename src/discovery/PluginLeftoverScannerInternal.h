#pragma once
// The rules and helpers shared by the files of the plug-in leftover discoverer (see
// PluginLeftoverScanner.h). Not for other layers: they call PluginLeftoverScanner::scan() and
// revalidate().
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/AudioPlugin.h"
#include "model/FolderItem.h"
#include "model/PluginLeftover.h"

namespace klarvesta::plugin_leftover {

// One supported product: the folders it leaves in the home folder and the signs of an
// installed owner.
struct Rule {
    std::string id;
    std::string product;
    std::vector<std::string> ownerPrefixes;  // lower-case bundle-identifier prefixes
    std::set<std::string> ownerNames;        // normalised application and plug-in names
    std::vector<std::string> paths;          // relative to the home folder

    // True when an application identifier or name, or an installed plug-in's product or
    // identifier, belongs to the product (or, by identifier prefix, to its vendor).
    // (PluginLeftoverRule.cpp)
    [[nodiscard]] bool hasInstalledOwner(const std::vector<AudioPluginMetadata>& plugins,
                                         const std::vector<std::string>& bundleIdentifiers,
                                         const std::set<std::string>& names) const;
};

// What the search of the application folders found.
struct ApplicationInventory {
    std::vector<std::string> bundleIdentifiers;  // as read, in the order found
    std::set<std::string> normalizedNames;       // from file names and declared bundle names
    bool isComplete = true;                      // every place could be inspected
    std::vector<std::string> warnings;           // places that could not be inspected, in the order met
};

// The four rules in table order. (PluginLeftoverRule.cpp)
[[nodiscard]] const std::vector<Rule>& rules();

// Keeps the letters, marks and numbers of a text; callers lower-case it first. (PluginLeftoverRule.cpp)
[[nodiscard]] std::string normalizedName(const std::string& text);

// Searches the application folders for applications, without entering them, links or
// folders with an extension. (PluginLeftoverApplicationInventory.cpp)
[[nodiscard]] ApplicationInventory applicationInventory(const std::vector<std::string>& paths);

// True when anything below the folder is protected (presets, licences, samples ...), is a
// link, or cannot be inspected. (PluginLeftoverProtectedContent.cpp)
[[nodiscard]] bool containsProtectedContent(const std::string& folder);

// The finding of a leftover folder at `folderPath`, found through `relativePath` of `rule`.
// (PluginLeftoverFinding.cpp)
[[nodiscard]] FolderItem makePluginLeftoverFinding(const Rule& rule, const std::string& relativePath,
                                                   const std::string& folderPath, std::int64_t bytes,
                                                   const PluginLeftoverEnvironment& environment);

}  // namespace klarvesta::plugin_leftover
