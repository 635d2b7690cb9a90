#pragma once
#include <string>
#include <vector>

#include "model/FolderItem.h"

namespace klarvesta {

// What one discoverer found: its findings, in the order its scan documents, and the places
// it could not inspect, in the order met.
struct DiscoveryResult {
    std::vector<FolderItem> items;
    std::vector<std::string> warnings;
};

}  // namespace klarvesta
