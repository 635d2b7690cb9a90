#pragma once
#include <string>
#include <vector>

#include "model/AudioPlugin.h"
#include "model/FolderItem.h"

namespace klarvesta {

// What a plug-in walk (or the leftover search, which returns the same shape) found.
struct AudioPluginScanResult {
    std::vector<FolderItem> items;                         // findings, largest first
    std::vector<std::string> warnings;                     // places that could not be inspected, in the order met
    std::vector<AudioPluginMetadata> installedIdentities;  // every bundle found, in the order found
};

}  // namespace klarvesta
