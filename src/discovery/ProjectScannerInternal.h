#pragma once
// Helpers shared by the files of the project scan (see ProjectScanner.h). Not for other
// layers: they call ProjectScanner::scanProjects().
#include <optional>
#include <string>
#include <vector>

#include "model/FolderItem.h"
#include "model/ProcessListing.h"
#include "platform/Json.h"
#include "platform/MountTable.h"

namespace klarvesta::project_scan {

// How to reinstall the dependencies of `projectDirectory`, from the first folder between
// it and the chosen folder `root` (both resolved) that holds a lockfile.
[[nodiscard]] std::string reinstallHint(const std::string& projectDirectory, const std::string& root);

// Stable sort by the number of characters of `path`, shortest first.
void sortByPathLength(std::vector<FolderItem>& items);

// End processing: drops every finding at or below an earlier kept one in path-length
// order (links resolved), then sorts by path.
[[nodiscard]] std::vector<FolderItem> outermostFindings(std::vector<FolderItem> items);

// The JSON object of the folder's "package.json"; nothing when it is missing,
// unreadable, not JSON or not an object.
[[nodiscard]] std::optional<json::Json> readPackageManifest(const std::string& folder);

// The finding for the project's "node_modules" folder, when it is a real folder that
// measures at least one byte and `mounts` does not list it as a mount point (one is never
// looked at).
[[nodiscard]] std::optional<FolderItem> dependencyFinding(const std::string& projectPath,
                                                        const std::optional<json::Json>& packageManifest,
                                                        const std::string& root,
                                                        const ProcessListing& runningToolDirectories,
                                                        const fs::MountTable& mounts);

}  // namespace klarvesta::project_scan
