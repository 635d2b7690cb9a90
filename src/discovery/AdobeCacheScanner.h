#pragma once
// Media and disk caches of Adobe's video applications.
//
// The operations live in three files; the scan below a given home folder, the folder check
// and the process-list parser are declared in AdobeCacheScannerInternal.h:
//   AdobeCacheScanner.cpp                      discover() and the scan: candidates and findings
//   AdobeCacheScannerFolderValidation.cpp      validateFolder(): does a folder hold only cache files
//   AdobeCacheScannerRunningApplications.cpp   runningApplications() and its restriction text, with
//                                              the process-list parser
#include <optional>
#include <string>
#include <vector>

#include "discovery/DiscoveryResult.h"
#include "model/AdobeCache.h"
#include "model/FolderItem.h"
#include "model/ProcessListing.h"
#include "model/Refusal.h"
#include "platform/MountTable.h"
#include "platform/SystemTools.h"

namespace klarvesta {

class AdobeCacheScanner {
public:
    // The findings for the current user's home folder and the given custom locations.
    // Lists the running applications once, then scans. A folder that `mounts` lists as a
    // mount point is never looked at and gives no finding.
    [[nodiscard]] static DiscoveryResult discover(const std::vector<AdobeCacheLocation>& customLocations,
                                                  const fs::MountTable& mounts);

    // Lists the current user's processes with `processStatusTool -U <uid> -o comm=`: the names
    // of the running Adobe applications ("After Effects", "Media Encoder", "Premiere Pro"),
    // unique and sorted. Nothing when the tool cannot be started, exits with a status other
    // than 0 or prints something that is not UTF-8: then the listing is unavailable.
    [[nodiscard]] static ProcessListing runningApplications(
        const std::string& processStatusTool = system_tools::kProcessStatus);

    // Nothing when `folder` is a real, unlinked folder that holds only cache files of
    // `type` (and ".DS_Store"), at least one of them; otherwise the refusal saying why not.
    [[nodiscard]] static std::optional<Refusal> validateFolder(const std::string& folder, AdobeCacheType type);

    // The refusal for an unavailable listing (nothing known), nothing when no Adobe
    // application runs, else the refusal naming the running applications.
    [[nodiscard]] static std::optional<Refusal> runningApplicationsRestriction(const ProcessListing& applications);
};

}  // namespace klarvesta
