#pragma once
// Helpers shared by the files of the plug-in leftover discoverer (see PluginLeftoverScanner.h).
// Not for other layers: they call PluginLeftoverScanner::scan() and revalidate().
#include <set>
#include <string>
#include <vector>

#include "discovery/PluginLeftoverRule.h"

namespace klarvesta::plugin_leftover {

// What the search of the application folders found.
struct ApplicationInventory {
    std::vector<std::string> bundleIdentifiers;  // as read, in the order found
    std::set<std::string> normalizedNames;       // from file names and declared bundle names
    bool isComplete = true;                      // every place could be inspected
    std::vector<std::string> warnings;           // places that could not be inspected, in the order met
};

// The four rules in table order. (PluginLeftoverRule.cpp)
[[nodiscard]] const std::vector<PluginLeftoverRule>& rules();

// Keeps the letters, marks and numbers of a text; callers lower-case it first. (PluginLeftoverRule.cpp)
[[nodiscard]] std::string normalizedName(const std::string& text);

// Searches the application folders for applications, without entering them, links or
// folders with an extension. (PluginLeftoverApplicationInventory.cpp)
[[nodiscard]] ApplicationInventory applicationInventory(const std::vector<std::string>& paths);

// True when anything below the folder is protected (presets, licences, samples ...), is a
// link, or cannot be inspected. (PluginLeftoverProtectedContent.cpp)
[[nodiscard]] bool containsProtectedContent(const std::string& folder);

}  // namespace klarvesta::plugin_leftover
