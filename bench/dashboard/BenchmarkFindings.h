#pragma once
// Findings as a large real scan gives them, generated without touching the disk: installed
// audio plug-ins (one product in up to three formats), project dependencies and build outputs,
// application and developer caches, and downloaded aerial wallpapers.
#include <vector>

#include "model/FolderItem.h"

namespace klarvesta::bench {

struct GeneratedFindings {
    std::vector<FolderItem> system;    // what the scan pipeline returns, largest first
    std::vector<FolderItem> projects;  // what the project folder scan returns
};

// `count` findings in all: 30 % plug-in bundles, 50 % project findings, the rest caches and
// wallpapers. The same count always gives the same names, paths and sizes (ids are new).
GeneratedFindings generateFindings(int count);

}  // namespace klarvesta::bench
