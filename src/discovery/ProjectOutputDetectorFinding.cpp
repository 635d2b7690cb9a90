/*
 * The one rule every detector uses to turn a candidate path into a finding, plus the mount-point
 * test that runs before any candidate is touched. appendOutput checks, in order, mounts, links,
 * containment, earlier claims, a snapshot and a measured size. Only then does it claim the path
 * and append a FolderItem whose category and safety tier depend on whether the candidate is a
 * distribution artifact.
 */
#include "discovery/FindingNotes.h"
#include "discovery/ProjectOutputDetectorInternal.h"

#include "model/AllocatedSize.h"
#include "platform/Paths.h"

namespace klarvesta::project_output {
namespace {

constexpr const char* kRebuildAdvice = "Rebuild before running, installing, or deploying this output.";
constexpr const char* kKeepOriginalsAdvice =
    "Keep originals needed for releases and crash reports; rebuilding may not reproduce them.";
constexpr const char* kArtifactReason = "Recognized distribution artifact next to an Xcode project.";

bool isArtifact(FindingKind kind) { return kind == FindingKind::distributionArtifact; }

// For example: "Project: /w/app. Vite dependency and generated bundle assets detected. Rebuild
// before…", followed by the running note and the partial-size note when they apply.
std::string subtitle(const OutputProject& project, const std::string& reason, FindingKind kind, bool isComplete) {
    return "Project: " + project.path + ". " + reason + " " + (isArtifact(kind) ? kKeepOriginalsAdvice : kRebuildAdvice) +
           project.runningNote + (isComplete ? "" : kPartialSizeNote);
}

// The added slash keeps /w/app2 from counting as inside /w/app; the folder itself is not strictly
// inside it.
bool isStrictlyInside(const std::string& path, const std::string& folder) {
    const std::string prefix = folder + "/";
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void appendOutput(const std::string& candidate, const std::string& label, const std::string& reason,
                  FindingKind kind, const OutputProject& project, BuildOutputDiscovery& collector) {
    const std::string path = paths::standardize(candidate);
    if (isOnMountPoint(path, project)) return;
    // Comparing the resolved form with the standardized form rejects both a link and anything
    // reached through one.
    if (paths::resolveSymlinks(path) != path) return;  // a link itself, or behind one
    if (!isStrictlyInside(path, project.path)) return;
    if (collector.outputPaths.count(path)) return;
    if (!FileSnapshot::capture(path)) return;
    const StorageMeasurement size = allocatedSize(path);
    // An output whose measured size is 0 or less is dropped.
    if (size.bytes <= 0) return;

    // The path is claimed only after every check passes, so a path rejected here can still be
    // reported by a later rule.
    collector.outputPaths.insert(path);
    FolderItem item = makeFinding(project.name + " — " + label, path, size.bytes,
                                  isArtifact(kind) ? CleanupCategory::distributionArtifacts
                                                   : CleanupCategory::projectBuildOutputs,
                                  isArtifact(kind) ? SafetyTier::caution : SafetyTier::developer, kind,
                                  subtitle(project, reason, kind, size.isComplete));
    item.projectPath = project.path;
    item.removalRestriction = refusalText(project.restriction);
    collector.items.push_back(std::move(item));
}

bool isOnMountPoint(const std::string& path, const OutputProject& project) {
    const std::string standardized = paths::standardize(path);
    // For a path outside the project, only the path itself is looked up.
    if (!isStrictlyInside(standardized, project.path)) return project.mounts.listsMountPointAt(standardized);
    std::string folder = project.path;
    // Each folder below the project is looked up from the top down. For /w/app/build/outputs, the
    // lookups are /w/app/build, then /w/app/build/outputs; the project folder itself is not looked
    // up.
    for (const auto& component : paths::components(standardized.substr(project.path.size() + 1))) {
        folder = paths::append(folder, component);
        if (project.mounts.listsMountPointAt(folder)) return true;
    }
    return false;
}

void appendDistributionArtifact(const std::string& candidate, const std::string& label,
                                const OutputProject& project, BuildOutputDiscovery& collector) {
    appendOutput(candidate, label, kArtifactReason, FindingKind::distributionArtifact, project, collector);
}

}  // namespace klarvesta::project_output
