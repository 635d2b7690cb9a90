#include "cleanup/RemovalChecks.h"

#include "cleanup/ProtectedPaths.h"
#include "model/AllocatedSize.h"
#include "model/FileSnapshot.h"
#include "platform/Locations.h"

namespace klarvesta {
namespace {

constexpr const char* kArtifactsNotAcknowledged =
    "Acknowledge that these distribution artifacts or debug symbols may be needed later before removing them.";
constexpr const char* kProtectedOrLinked =
    "Path is protected or contains a symbolic link. Rescan and inspect it in Finder.";
constexpr const char* kOverlapping =
    "Overlapping folders are selected. Select only the parent or its children and retry.";
constexpr const char* kAdobeClassificationUnavailable =
    "Adobe cache classification is unavailable. Rescan before removal.";
constexpr const char* kWallpaperMetadataUnavailable =
    "Wallpaper metadata is unavailable. Rescan before removing this video.";
constexpr const char* kCommandUnsupported = "Command-based cleanup does not support this removal choice.";
constexpr const char* kAdministratorRequired =
    "Administrator access is required. This item was left untouched; reveal it in Finder to manage it.";
constexpr const char* kIncompleteMeasurement = "Some files could not be inspected. Check permissions and rescan.";
constexpr const char* kChangedWhileMeasured =
    "Folder changed while being inspected. Stop the associated app and rescan.";

// The item at the finding's path now, when it is still the item the scan measured.
std::optional<fs::ItemInfo> unchangedItem(const FolderItem& item) {
    if (!item.snapshot) return std::nullopt;
    auto now = fs::itemInfo(item.path);
    if (!now || FileSnapshot::of(*now) != item.snapshot) return std::nullopt;
    return now;
}

CheckVerdict refused(const std::string& text) { return CheckVerdict{text, 0, std::nullopt}; }

}  // namespace

RemovalChecks::RemovalChecks(const std::vector<FolderItem>& selection, bool acknowledgedArtifacts,
                             const CleanupRechecks& rechecks, std::function<ProcessListing()> runningAdobeApps)
    : selection_(selection),
      acknowledgedArtifacts_(acknowledgedArtifacts),
      rechecks_(rechecks),
      runningAdobeApps_(std::move(runningAdobeApps)) {}

CheckVerdict RemovalChecks::check(const FolderItem& item, const std::string& targetPath) const {
    const std::function<std::optional<std::string>()> checks[] = {
        [&] { return artifactAcknowledgment(item); },
        [&] { return runningTools(item); },
        [&]() -> std::optional<std::string> {
            // A path that is not already in standard form (a ".." after a link, say) could name
            // one item to the kernel and another once standardized: never remove through it.
            if (item.path != targetPath || isProtectedOrLinked(targetPath, locations::home())) {
                return kProtectedOrLinked;
            }
            return std::nullopt;
        },
        [&] { return overlap(item); },
        [&]() -> std::optional<std::string> {
            if (!unchangedItem(item)) return kChangedSinceScan;
            return std::nullopt;
        },
        [&] { return item.removalRestriction; },
        [&] { return adobeCache(item); },
        [&] { return pluginLeftover(item); },
        [&] { return wallpaperSelection(item); },
        [&]() -> std::optional<std::string> {
            if (item.cliCommand) return kCommandUnsupported;
            return std::nullopt;
        },
        [&]() -> std::optional<std::string> {
            if (item.requiresSudo) return kAdministratorRequired;
            return std::nullopt;
        },
    };
    for (const auto& run : checks)
        if (auto refusal = run()) return refused(*refusal);

    StorageMeasurement measured = allocatedSize(targetPath);
    if (!measured.isComplete) return refused(kIncompleteMeasurement);
    auto lastSeen = unchangedItem(item);
    if (!lastSeen) return refused(kChangedWhileMeasured);
    if (auto refusal = discovererRechecksAgain(item)) return refused(*refusal);
    return {std::nullopt, measured.bytes, lastSeen};
}

std::optional<std::string> RemovalChecks::artifactAcknowledgment(const FolderItem& item) const {
    if (item.kind == FindingKind::distributionArtifact && !acknowledgedArtifacts_) return kArtifactsNotAcknowledged;
    return std::nullopt;
}

std::optional<std::string> RemovalChecks::runningTools(const FolderItem& item) const {
    if (!item.projectPath) return std::nullopt;
    return refusalText(rechecks_.runningToolRestriction(*item.projectPath, rechecks_.runningToolDirectories()));
}

std::optional<std::string> RemovalChecks::overlap(const FolderItem& item) const {
    for (const auto& other : selection_) {
        if (other.path == item.path) continue;
        if (item.path.starts_with(other.path + "/") || other.path.starts_with(item.path + "/")) return kOverlapping;
    }
    return std::nullopt;
}

std::optional<std::string> RemovalChecks::adobeCache(const FolderItem& item) const {
    if (item.kind != FindingKind::adobeCache) return std::nullopt;
    ProcessListing running = runningAdobeApps_ ? runningAdobeApps_() : ProcessListing::unavailable();
    if (!item.adobeCacheType) return kAdobeClassificationUnavailable;
    if (auto invalid = refusalText(rechecks_.validateAdobeFolder(item.path, *item.adobeCacheType))) return invalid;
    return refusalText(rechecks_.runningAdobeApplicationsRestriction(running));
}

std::optional<std::string> RemovalChecks::pluginLeftover(const FolderItem& item) const {
    if (item.kind != FindingKind::pluginLeftover) return std::nullopt;
    return refusalText(rechecks_.revalidateLeftover(item));
}

std::optional<std::string> RemovalChecks::wallpaperSelection(const FolderItem& item) const {
    if (item.category != CleanupCategory::aerialWallpapers) return std::nullopt;
    if (!item.aerialAssetID || !item.aerialSelectionStorePath) return kWallpaperMetadataUnavailable;
    return rechecks_.wallpaperRestriction(*item.aerialSelectionStorePath, *item.aerialAssetID);
}

// After the measurement, what may have changed meanwhile is asked once more: the wallpaper
// store, running tools, the Adobe cache and the leftover rule.
std::optional<std::string> RemovalChecks::discovererRechecksAgain(const FolderItem& item) const {
    if (item.category == CleanupCategory::aerialWallpapers && item.aerialAssetID && item.aerialSelectionStorePath)
        if (auto refusal = wallpaperSelection(item)) return refusal;
    if (auto refusal = runningTools(item)) return refusal;
    if (auto refusal = adobeCache(item)) return refusal;
    return pluginLeftover(item);
}

}  // namespace klarvesta
