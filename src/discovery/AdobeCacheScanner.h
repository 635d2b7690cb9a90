#pragma once
// Media and disk caches of Adobe's video applications.
//
// The operations live in three files:
//   AdobeCacheScanner.cpp                scan() and discover(): candidates and findings
//   AdobeCacheFolderValidation.cpp       validateFolder(): does a folder hold only cache files
//   AdobeCacheRunningApplications.cpp    runningApplications() and its restriction text
#include <optional>
#include <string>
#include <vector>

#include "model/AdobeCache.h"
#include "model/FolderItem.h"

namespace klarvesta {

struct AdobeCacheScanResult {
    std::vector<FolderItem> items;      // larger first, equal sizes by path
    std::vector<std::string> warnings;  // in the order they arose
};

// Names of the running Adobe applications ("After Effects", "Media Encoder", "Premiere Pro"),
// unique and sorted; nothing when the check failed.
using RunningApplications = std::optional<std::vector<std::string>>;

class AdobeCacheScanner {
public:
    static constexpr const char* kProcessStatusTool = "/bin/ps";

    // The findings for the current user's home folder and the given custom locations.
    // Lists the running applications once, then scans.
    static AdobeCacheScanResult discover(const std::vector<AdobeCacheLocation>& customLocations);

    // Lists the current user's processes with `processStatusTool -U <uid> -o comm=`.
    // Nothing when the tool cannot be started, exits with a status other than 0 or
    // prints something that is not UTF-8.
    static RunningApplications runningApplications(const std::string& processStatusTool = kProcessStatusTool);

    // The application names in the tool's whole output, unique and sorted.
    static std::vector<std::string> applicationNames(const std::string& processList);

    // The application of one output line (a command name or a full executable path).
    static std::optional<std::string> applicationName(const std::string& processLine);

    // Nothing when `folder` is a real, unlinked folder that holds only cache files of
    // `type` (and ".DS_Store"), at least one of them; otherwise the text saying why not.
    static std::optional<std::string> validateFolder(const std::string& folder, AdobeCacheType type);

    // The text for a failed check (nothing known), nothing when no Adobe application
    // runs, else the text naming the running applications.
    static std::optional<std::string> runningApplicationsRestriction(const RunningApplications& applications);

    // The built-in Premiere folders, the After Effects disk caches and the custom
    // locations below `homeDirectory`, each turned into a finding when it exists and has a size.
    static AdobeCacheScanResult scan(const std::string& homeDirectory,
                                     const std::vector<AdobeCacheLocation>& customLocations,
                                     const RunningApplications& runningApplications);
};

}  // namespace klarvesta
