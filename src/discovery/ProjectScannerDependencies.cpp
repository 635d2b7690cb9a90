/*
 * Builds a project's node_modules finding, with a reinstall hint in its subtitle, and reads
 * package.json manifests for the scan. dependencyFinding gives nothing for a listed mount point, a
 * non-directory or a folder measuring under one byte. Otherwise it names the finding after the
 * project and adds the hint from reinstallHint, which looks for a lockfile from the project folder
 * up to the chosen root. It also attaches the running-tool restriction from the listing shared by
 * the whole scan.
 */
#include <array>
#include <cstddef>

#include "discovery/FindingNotes.h"
#include "discovery/ProjectOutputDetectorInternal.h"
#include "discovery/ProjectScannerInternal.h"
#include "discovery/RunningToolMonitor.h"
#include "model/AllocatedSize.h"
#include "platform/FileSystem.h"
#include "platform/JsonFile.h"
#include "platform/Paths.h"
#include "platform/ReadLimits.h"

namespace klarvesta::project_scan {
namespace {

// Pairs a lockfile name with the install command shown in the hint.
struct Lockfile {
    const char* name;
    const char* command;
};

// Looked for in this order within one folder.
constexpr std::array<Lockfile, 6> kLockfiles = {{{"pnpm-lock.yaml", "pnpm install"},
                                                 {"yarn.lock", "yarn install"},
                                                 {"package-lock.json", "npm ci"},
                                                 {"npm-shrinkwrap.json", "npm ci"},
                                                 {"bun.lock", "bun install"},
                                                 {"bun.lockb", "bun install"}}};

constexpr const char* kNoLockfileHint =
    "Reinstall dependencies before running or building. No lockfile found within the chosen folder; versions may "
    "change.";

// The first entry of kLockfiles that exists wins. A folder with both yarn.lock and
// package-lock.json gets "yarn install". Any kind of item under the name counts.
std::optional<std::string> lockfileHint(const std::string& folder) {
    for (const auto& lockfile : kLockfiles)
        if (fs::exists(paths::append(folder, lockfile.name)))
            return std::string("Reinstall using ") + lockfile.command + " in " + folder + ".";
    return std::nullopt;
}

// The "/" in the prefix test keeps a sibling out: with root /r/a, /r/a/b is within and /r/ab is
// not. The size test requires at least one character after the slash.
bool isWithin(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() + 1 && path.compare(0, root.size() + 1, root + "/") == 0);
}

}  // namespace

// Walks upward one folder at a time. For project /r/x/y and root /r it checks /r/x/y, /r/x, then
// /r, and stops. A project outside root skips the loop and gets the no-lockfile hint.
std::string reinstallHint(const std::string& projectDirectory, const std::string& root) {
    std::string current = projectDirectory;
    while (isWithin(current, root)) {
        if (auto hint = lockfileHint(current)) return *hint;
        // Stops at the root itself, so no folder above the chosen folder is searched.
        if (current == root) break;
        current = paths::parent(current);
    }
    return kNoLockfileHint;
}

std::optional<json::Json> readPackageManifest(const std::string& folder) {
    // Only a regular file that is not a link is read: a link could lead anywhere (a pipe, a
    // device, a file under /proc), and a pipe or device under the name is never opened.
    // Only the members the scan reads are kept, so that a large manifest costs little more
    // than its text.
    static const json::Selection keep = project_output::packageManifestSelection();
    return json::readJsonObject(paths::append(folder, "package.json"), read_limits::kPackageManifestBytes, keep);
}

std::optional<FolderItem> dependencyFinding(const std::string& projectPath,
                                            const std::optional<json::Json>& packageManifest, const std::string& root,
                                            const ProcessListing& runningToolDirectories,
                                            const fs::MountTable& mounts) {
    const std::string modules = paths::append(projectPath, "node_modules");
    // Checked before itemInfo, so a listed mount point is never examined.
    if (mounts.listsMountPointAt(modules)) return std::nullopt;
    auto info = fs::itemInfo(modules);
    if (!info || info->type != fs::ItemType::directory) return std::nullopt;
    const StorageMeasurement size = allocatedSize(modules);
    // An empty node_modules, which measures zero bytes, gives no finding.
    if (size.bytes < 1) return std::nullopt;

    const std::string name = project_output::projectName(projectPath, packageManifest) + " — node_modules";
    // The partial-size note is appended only when the measurement could not cover every item.
    const std::string subtitle = "Project: " + projectPath + ". Stop its servers and builds before removal. " +
                                 reinstallHint(projectPath, root) +
                                 (size.isComplete ? "" : kPartialSizeNote);
    FolderItem item = makeFinding(name, modules, size.bytes, CleanupCategory::projectDependencies,
                                  SafetyTier::developer, FindingKind::dependencies, subtitle);
    item.projectPath = projectPath;
    // Uses the running-tool listing taken once per scan, not a fresh check.
    item.removalRestriction = refusalText(RunningToolMonitor::restriction(projectPath, runningToolDirectories));
    return item;
}

}  // namespace klarvesta::project_scan
