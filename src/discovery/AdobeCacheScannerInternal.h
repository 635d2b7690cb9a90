#pragma once
// The scan behind AdobeCacheScanner::discover(), the folder check behind validateFolder() and the
// process-list parser behind runningApplications(). Not for other layers.
#include <optional>
#include <string>
#include <vector>

#include "discovery/DiscoveryResult.h"
#include "model/AdobeCache.h"
#include "model/ProcessListing.h"
#include "model/Refusal.h"
#include "platform/MountTable.h"

namespace klarvesta::adobe_cache {

// The built-in Premiere folders, the After Effects disk caches and the custom
// locations below `homeDirectory`, each turned into a finding when it exists, has a size and
// is no mount point listed in `mounts`. Findings larger first, equal sizes by path; warnings
// in the order they arose. (AdobeCacheScanner.cpp)
[[nodiscard]] DiscoveryResult scan(const std::string& homeDirectory,
                                   const std::vector<AdobeCacheLocation>& customLocations,
                                   const ProcessListing& runningApplications,
                                   const fs::MountTable& mounts);

// The application names in the process-status tool's whole output, unique and sorted.
[[nodiscard]] std::vector<std::string> applicationNames(const std::string& processList);

// The application of one output line (a command name or a full executable path), or nothing
// when the line names no Adobe application that shares the caches.
[[nodiscard]] std::optional<std::string> applicationName(const std::string& processLine);

// Nothing when `folder` is a real, unlinked folder that holds only cache files of `type`
// (and ".DS_Store"), at least one of them; otherwise why it may not be offered or removed.
[[nodiscard]] std::optional<Refusal> folderRefusal(const std::string& folder, AdobeCacheType type);

}  // namespace klarvesta::adobe_cache
