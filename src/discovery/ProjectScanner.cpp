#include "discovery/ProjectScanner.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "discovery/ProjectOutputDetectorInternal.h"
#include "discovery/ProjectScannerInternal.h"
#include "discovery/RunningToolMonitor.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Walk.h"

namespace klarvesta {
namespace {

constexpr const char* kFolderWarning = "Projects folder unavailable or unreadable: ";
constexpr const char* kListingWarning = "Could not inspect project folder: ";

// Folders the walk never enters.
constexpr std::array<std::string_view, 7> kSkipNames = {"node_modules", ".git", ".next", "dist",
                                                        "build",        "out",  ".Trash"};

// Working state of one scan.
struct ScanState {
    explicit ScanState(const fs::MountTable& table) : mounts(table) {}

    const fs::MountTable& mounts;
    ProcessListing runningToolDirectories = ProcessListing::unavailable();
    std::vector<FolderItem> findings;
    std::vector<std::string> warnings;
    std::set<std::string> visited;
    std::set<std::string> claimed;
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
bool hasOtherProjectMarker(const std::vector<fs::WalkEntry>& children) {
    for (const auto& child : children) {
        if (paths::extension(child.name) == "xcodeproj") return true;
        if (child.name == "build.gradle" || child.name == "build.gradle.kts") return true;
    }
    return false;
}

void inspectProject(const std::string& folder, const std::vector<fs::WalkEntry>& children, const std::string& root,
                    ScanState& state) {
    auto manifest = project_scan::readPackageManifest(folder);
    if (!manifest && !hasOtherProjectMarker(children)) return;

    project_output::BuildOutputDiscovery outputs =
        project_output::detect(folder, manifest, state.runningToolDirectories, state.mounts);
    for (auto& item : outputs.items) state.findings.push_back(std::move(item));
    for (auto& warning : outputs.warnings) state.warnings.push_back(std::move(warning));
    state.claimed.insert(outputs.outputPaths.begin(), outputs.outputPaths.end());

    if (!manifest) return;
    if (auto dependencies =
            project_scan::dependencyFinding(folder, manifest, root, state.runningToolDirectories, state.mounts))
        state.findings.push_back(std::move(*dependencies));
}

// The walk enters real folders that are no packages, not skipped by name, not claimed as an
// output and not inspected before. A folder on another mounted file system than the chosen
// folder (bind mounts included) is never entered: a hung network or FUSE mount must not stall
// the scan. The chosen folder is resolved and links are never entered, so every path the walk
// gives is resolved already.
fs::WalkAction decideOnEntry(const fs::WalkEntry& entry, ScanState& state) {
    if (entry.type != fs::ItemType::directory || entry.isMountPoint || isSkipName(entry.name) ||
        fs::isPackageExtension(paths::extension(entry.name)) || state.claimed.count(entry.path) ||
        !state.visited.insert(entry.path).second)
        return fs::WalkAction::skipDescendants;
    return fs::WalkAction::proceed;
}

void scanChosenFolder(const std::string& folderText, ScanState& state) {
    const std::string root = paths::resolveSymlinks(folderText);
    if (!isUsableChosenFolder(root)) {
        state.warnings.push_back(kFolderWarning + folderText);
        return;
    }
    if (!state.visited.insert(root).second) return;
    fs::WalkOptions options;
    options.includeHidden = false;
    options.enterPackages = false;
    options.wantInfo = false;  // the listing's types suffice
    fs::WalkCallbacks callbacks;
    callbacks.visit = [&](const fs::WalkEntry& entry) { return decideOnEntry(entry, state); };
    callbacks.listed = [&](const std::string& folder, const std::vector<fs::WalkEntry>& children) {
        inspectProject(folder, children, root, state);
    };
    callbacks.onError = [&](const std::string& folder, int) {
        state.warnings.push_back(kListingWarning + folder);
        return true;
    };
    fs::walk(root, options, callbacks);
}

}  // namespace

DiscoveryResult ProjectScanner::scanProjects(const std::vector<std::string>& folders, const fs::MountTable& mounts) {
    ScanState state(mounts);
    state.runningToolDirectories = RunningToolMonitor::runningToolDirectories();
    for (const auto& folder : folders) scanChosenFolder(folder, state);
    return {project_scan::outermostFindings(std::move(state.findings)), std::move(state.warnings)};
}

}  // namespace klarvesta
