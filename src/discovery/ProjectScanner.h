#pragma once
// Walks the folders the user chose as project folders, finds the projects inside them at any
// depth and reports their generated outputs, distribution artifacts and installed
// dependency folders. Reads the file system only.
//
//   ProjectScanner.cpp              the walk and project recognition
//   ProjectScannerDependencies.cpp  "node_modules" findings and the reinstall hint
//   ProjectScannerResult.cpp        end processing: outer findings win, path order
#include <optional>
#include <string>
#include <vector>

#include "discovery/RunningToolMonitor.h"
#include "model/FolderItem.h"
#include "platform/Json.h"

namespace klarvesta {

struct ProjectScanResult {
    std::vector<FolderItem> items;      // sorted by path
    std::vector<std::string> warnings;  // in the order they arose
};

class ProjectScanner {
public:
    // A "package.json" at or above this size is not read (the folder then counts as no
    // package.json project).
    static constexpr std::size_t kPackageManifestLimit = 16 * 1024 * 1024;

    // Runs scanProjects(); callers keep it off the user-interface thread.
    static ProjectScanResult discover(const std::vector<std::string>& folders);
    // Scans every chosen folder in list order, with one running-tool check for the whole scan.
    static ProjectScanResult scanProjects(const std::vector<std::string>& folders);

    // How to reinstall the dependencies of `projectDirectory`, from the first folder between
    // it and the chosen folder `root` (both resolved) that holds a lockfile.
    static std::string reinstallHint(const std::string& projectDirectory, const std::string& root);

    // Stable sort by the number of characters of `path`, shortest first.
    static void sortByPathLength(std::vector<FolderItem>& items);

    // End processing: drops every finding at or below an earlier kept one in path-length
    // order (links resolved), then sorts by path.
    static std::vector<FolderItem> outermostFindings(std::vector<FolderItem> items);

    // The JSON object of the folder's "package.json"; nothing when it is missing,
    // unreadable, not JSON or not an object.
    static std::optional<json::Json> readPackageManifest(const std::string& folder);

    // The finding for the project's "node_modules" folder, when it is a real folder that
    // measures at least one byte.
    static std::optional<FolderItem> dependencyFinding(const std::string& projectPath,
                                                       const std::optional<json::Json>& packageManifest,
                                                       const std::string& root,
                                                       const RunningToolDirectories& runningToolDirectories);
};

}  // namespace klarvesta
