#pragma once
#include <set>
#include <string>
#include <vector>

#include "model/AudioPlugin.h"

namespace klarvesta {

// One supported product: the folders it leaves in the home folder and the signs of an
// installed owner.
struct PluginLeftoverRule {
    std::string id;
    std::string product;
    std::vector<std::string> ownerPrefixes;  // lower-case bundle-identifier prefixes
    std::set<std::string> ownerNames;        // normalised application and plug-in names
    std::vector<std::string> paths;          // relative to the home folder

    // True when an application identifier or name, or an installed plug-in's product or
    // identifier, belongs to the product (or, by identifier prefix, to its vendor).
    [[nodiscard]] bool hasInstalledOwner(const std::vector<AudioPluginMetadata>& plugins,
                                         const std::vector<std::string>& bundleIdentifiers,
                                         const std::set<std::string>& names) const;
};

}  // namespace klarvesta
