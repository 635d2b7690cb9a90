#include "discovery/ProjectScanner.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "discovery/ProjectOutputDetector.h"
#include "discovery/ProjectScannerInternal.h"
#include "discovery/RunningToolMonitor.h"
#include "platform/FileSystem.h"
#include "platform/MountIdentity.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

constexpr const char* kFolderWarning = "Projects folder unavailable or unreadable: ";
constexpr const char* kListingWarning = "Could not inspect project folder: ";

// Folders the walk never enters.
constexpr std::array<std::string_view, 7> kSkipNames = {"node_modules", ".git", ".next", "dist",
                                                        "build",        "out",  ".Trash"};

// Working state of one scan.
struct ScanState {
    ProcessListing runningToolDirectories = ProcessListing::unavailable();
    std::vector<FolderItem> findings;
    std::vector<std::string> warnings;
    std::set<std::string> visited;
    std::set<std::string> claimed;
    std::optional<fs::MountKey> rootMount;  // the mount of the chosen folder being walked
};

bool isSkipName(const std::string& name) {
    return std::find(kSkipNames.begin(), kSkipNames.end(), name) != kSkipNames.end();
}

bool isUsableChosenFolder(const std::string& root) {
    if (!fs::isReadable(root)) return false;
    auto info = fs::itemInfo(root);
    return info && info->type == fs::ItemType::directory;
}

// A folder without a "package.json" object is still a project when a child is an Xcode
// project or a Gradle build file.
bool hasOtherProjectMarker(const std::vector<fs::DirEntry>& children) {
    for (const auto& child : children) {
        if (paths::extension(child.name) == "xcodeproj") return true;
        if (child.name == "build.gradle" || child.name == "build.gradle.kts") return true;
    }
    return false;
}

void inspectProject(const std::string& folder, const std::vector<fs::DirEntry>& children, const std::string& root,
                    ScanState& state) {
    auto manifest = project_scan::readPackageManifest(folder);
    if (!manifest && !hasOtherProjectMarker(children)) return;

    BuildOutputDiscovery outputs = ProjectOutputDetector::detect(folder, manifest, state.runningToolDirectories);
    for (auto& item : outputs.items) state.findings.push_back(std::move(item));
    for (auto& warning : outputs.warnings) state.warnings.push_back(std::move(warning));
    state.claimed.insert(outputs.outputPaths.begin(), outputs.outputPaths.end());

    if (!manifest) return;
    if (auto dependencies = project_scan::dependencyFinding(folder, manifest, root, state.runningToolDirectories))
        state.findings.push_back(std::move(*dependencies));
}

// A folder on another mounted file system than the chosen folder (bind mounts included) is
// never entered: a hung network or FUSE mount must not stall the scan.
bool isOnAnotherMount(const std::string& path, const ScanState& state) {
    if (!state.rootMount) return false;
    auto mount = fs::mountKeyOf(path);
    return !mount || fs::crossesMount(*state.rootMount, *mount);
}

// Pushes the children to enter later: real folders that are no packages, not skipped by
// name, not claimed as an output and not on another mount. `folder` is resolved and links
// are never pushed, so each child's path is already resolved.
void pushSubfolders(const std::string& folder, const std::vector<fs::DirEntry>& children, const ScanState& state,
                    std::vector<std::string>& stack) {
    for (const auto& child : children) {
        if (isSkipName(child.name)) continue;
        if (child.type != fs::ItemType::directory || fs::isPackageExtension(paths::extension(child.name))) continue;
        std::string path = paths::append(folder, child.name);
        if (state.claimed.count(path) || isOnAnotherMount(path, state)) continue;
        stack.push_back(std::move(path));
    }
}

void inspectFolder(const std::string& candidate, const std::string& root, ScanState& state,
                   std::vector<std::string>& stack) {
    const std::string folder = paths::resolveSymlinks(candidate);
    if (!state.visited.insert(folder).second) return;
    auto children = fs::listDirectory(folder, /*includeHidden=*/false);
    if (!children) {
        state.warnings.push_back(kListingWarning + folder);
        return;
    }
    inspectProject(folder, *children, root, state);
    pushSubfolders(folder, *children, state, stack);
}

void scanChosenFolder(const std::string& folderText, ScanState& state) {
    const std::string root = paths::resolveSymlinks(folderText);
    if (!isUsableChosenFolder(root)) {
        state.warnings.push_back(kFolderWarning + folderText);
        return;
    }
    state.rootMount = fs::mountKeyOf(root);
    std::vector<std::string> stack{root};
    while (!stack.empty()) {
        std::string next = std::move(stack.back());
        stack.pop_back();
        inspectFolder(next, root, state, stack);
    }
}

}  // namespace

DiscoveryResult ProjectScanner::scanProjects(const std::vector<std::string>& folders) {
    ScanState state;
    state.runningToolDirectories = RunningToolMonitor::runningToolDirectories();
    for (const auto& folder : folders) scanChosenFolder(folder, state);
    return {project_scan::outermostFindings(std::move(state.findings)), std::move(state.warnings)};
}

}  // namespace klarvesta
