#pragma once
// The plug-in leftover discoverer: suggests cache and log folders of a few audio products
// whose owner (application or plug-in) is no longer installed, and re-checks a suggestion
// just before removal.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "discovery/AudioPluginScanResult.h"
#include "discovery/PluginLeftoverRule.h"
#include "model/AudioPlugin.h"
#include "model/FolderItem.h"
#include "model/PluginLeftover.h"

namespace klarvesta {

// What the search of the application folders found.
struct ApplicationInventory {
    std::vector<std::string> bundleIdentifiers;  // as read, in the order found
    std::set<std::string> normalizedNames;       // from file names and declared bundle names
    bool isComplete = true;                      // every place could be inspected
    std::vector<std::string> warnings;           // places that could not be inspected, in the order met
};

class PluginLeftoverScanner {
public:
    using Rule = PluginLeftoverRule;

    // The four rules in table order. (PluginLeftoverRule.cpp)
    static const std::vector<Rule>& rules();

    // Keeps the letters, marks and numbers of a text; callers lower-case it first. (PluginLeftoverRule.cpp)
    static std::string normalizedName(const std::string& text);

    // Searches the application folders for applications, without entering them, links or
    // folders with an extension. (PluginLeftoverApplicationInventory.cpp)
    static ApplicationInventory applicationInventory(const std::vector<std::string>& paths);

    // True when anything below the folder is protected (presets, licences, samples ...), is a
    // link, or cannot be inspected. (PluginLeftoverProtectedContent.cpp)
    static bool containsProtectedContent(const std::string& folder);

    // The leftover findings and warnings; installedIdentities stays empty.
    static AudioPluginScanResult scan(const std::vector<std::string>& pluginWarnings,
                                      const std::vector<AudioPluginMetadata>& installedPlugins,
                                      const PluginLeftoverEnvironment& environment);
    static AudioPluginScanResult discover(const std::vector<std::string>& pluginWarnings,
                                          const std::vector<AudioPluginMetadata>& installedPlugins,
                                          const PluginLeftoverEnvironment& environment);

    // Before removal: nothing when the finding may still be removed, else the reason why not.
    // (PluginLeftoverRevalidation.cpp)
    static std::optional<std::string> revalidate(const FolderItem& item);
};

}  // namespace klarvesta
