#pragma once
#include <vector>

#include "discovery/DiscoveryResult.h"
#include "model/AudioPlugin.h"

namespace klarvesta {

// What a plug-in walk found: the findings (largest first) and warnings, plus the identity of
// every installed bundle, which the leftover search needs.
struct AudioPluginScanResult : DiscoveryResult {
    std::vector<AudioPluginMetadata> installedIdentities;  // every bundle found, in the order found
};

}  // namespace klarvesta
