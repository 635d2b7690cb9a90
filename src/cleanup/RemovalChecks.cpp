#include "cleanup/RemovalChecks.h"

#include <initializer_list>
#include <utility>

#include "cleanup/ProtectedPaths.h"
#include "model/AllocatedSize.h"
#include "model/FileSnapshot.h"
#include "platform/ItemOnFolderMount.h"
#include "platform/Locations.h"
#include "platform/RemovalTarget.h"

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
constexpr const char* kChangedWhileMeasured =
    "Folder changed while being inspected. Stop the associated app and rescan.";
constexpr const char* kMountTableUnreadable = "the mounted file systems could not be listed";

// The item at the finding's path now, looked at only on its folder's own mount, and whether
// it is still the item the scan measured.
struct ItemNow {
    std::optional<fs::ItemInfo> unchanged;  // present when it is the item the scan measured
    bool mountPoint = false;                // another file system is mounted there now
};

ItemNow itemNow(const FolderItem& item) {
    const fs::ItemLookup now = fs::itemInfoOnFolderMount(item.path);
    if (now.mountPoint) return {std::nullopt, true};
    if (!item.snapshot || !now.info || FileSnapshot::of(*now.info) != item.snapshot) return {};
    return {now.info, false};
}

using Check = std::function<std::optional<Refusal>()>;

// The refusal of the first check that fails, in order; the checks after it are not run.
std::optional<Refusal> firstRefusal(std::initializer_list<Check> checks) {
    for (const auto& run : checks)
        if (auto refusal = run()) return refusal;
    return std::nullopt;
}

CheckVerdict refused(Refusal refusal) { return CheckVerdict{std::move(refusal), 0, std::nullopt}; }

}  // namespace

RemovalChecks::RemovalChecks(const std::vector<FolderItem>& selection, bool acknowledgedArtifacts,
                             const CleanupRechecks& rechecks, std::function<ProcessListing()> runningAdobeApps,
                             fs::MountTable mounts)
    : selection_(selection),
      acknowledgedArtifacts_(acknowledgedArtifacts),
      rechecks_(rechecks),
      runningAdobeApps_(std::move(runningAdobeApps)),
      mounts_(std::move(mounts)) {}

std::optional<Refusal> RemovalChecks::checkFinding(const FolderItem& item, const std::string& targetPath) const {
    return firstRefusal({
        [&] { return artifactAcknowledgment(item); },
        [&] { return runningTools(item); },
        [&]() -> std::optional<Refusal> {
            // A path that is not already in standard form (a ".." after a link, say) could name
            // one item to the kernel and another once standardized: never remove through it.
            if (item.path != targetPath || isProtectedOrLinked(targetPath, locations::home())) {
                return Refusal{kProtectedOrLinked};
            }
            return std::nullopt;
        },
        [&] { return overlap(item); },
    });
}

CheckVerdict RemovalChecks::checkItem(const FolderItem& item, const std::string& targetPath) const {
    auto refusal = firstRefusal({
        [&] { return unchangedSinceScan(item); },
        [&]() -> std::optional<Refusal> {
            if (item.removalRestriction) return Refusal{*item.removalRestriction};
            return std::nullopt;
        },
        [&] { return adobeCache(item); },
        [&] { return pluginLeftover(item); },
        [&] { return wallpaperSelection(item); },
        [&]() -> std::optional<Refusal> {
            if (item.cliCommand) return Refusal{kCommandUnsupported};
            return std::nullopt;
        },
        [&]() -> std::optional<Refusal> {
            if (item.requiresSudo) return Refusal{kAdministratorRequired};
            return std::nullopt;
        },
    });
    if (refusal) return refused(std::move(*refusal));
    return measureUnchanged(item, targetPath);
}

// The measurement, the capture after it and the re-checks. A file system mounted on the item
// since the first capture is found before the measurement looks at the item.
CheckVerdict RemovalChecks::measureUnchanged(const FolderItem& item, const std::string& targetPath) const {
    if (itemNow(item).mountPoint) return refused(Refusal{fs::kMountPointReason});
    StorageMeasurement measured = allocatedSize(targetPath);
    if (!measured.isComplete) return refused(Refusal{kIncompleteInspection});
    const ItemNow now = itemNow(item);
    if (now.mountPoint) return refused(Refusal{fs::kMountPointReason});
    if (!now.unchanged) return refused(Refusal{kChangedWhileMeasured});
    if (auto refusal = discovererRechecksAgain(item)) return refused(std::move(*refusal));
    return {std::nullopt, measured.bytes, now.unchanged};
}

std::optional<Refusal> RemovalChecks::artifactAcknowledgment(const FolderItem& item) const {
    if (item.kind == FindingKind::distributionArtifact && !acknowledgedArtifacts_)
        return Refusal{kArtifactsNotAcknowledged};
    return std::nullopt;
}

std::optional<Refusal> RemovalChecks::runningTools(const FolderItem& item) const {
    if (!item.projectPath) return std::nullopt;
    return rechecks_.runningToolRestriction(*item.projectPath, rechecks_.runningToolDirectories());
}

std::optional<Refusal> RemovalChecks::overlap(const FolderItem& item) const {
    for (const auto& other : selection_) {
        if (other.path == item.path) continue;
        if (item.path.starts_with(other.path + "/") || other.path.starts_with(item.path + "/"))
            return Refusal{kOverlapping};
    }
    return std::nullopt;
}

// The item is looked at only when neither the run's mount table nor the item's mount identity
// says its path is a mount point: a network or FUSE mount whose server no longer answers would
// hang the look. A table that could not be read whole cannot say so, and refuses.
std::optional<Refusal> RemovalChecks::unchangedSinceScan(const FolderItem& item) const {
    if (!item.snapshot) return Refusal{kChangedSinceScan};
    if (!mounts_.isComplete()) return Refusal{kMountTableUnreadable};
    if (mounts_.listsMountPointAt(item.path)) return Refusal{fs::kMountPointReason};
    const ItemNow now = itemNow(item);
    if (now.mountPoint) return Refusal{fs::kMountPointReason};
    if (!now.unchanged) return Refusal{kChangedSinceScan};
    return std::nullopt;
}

std::optional<Refusal> RemovalChecks::adobeCache(const FolderItem& item) const {
    if (item.kind != FindingKind::adobeCache) return std::nullopt;
    ProcessListing running = runningAdobeApps_ ? runningAdobeApps_() : ProcessListing::unavailable();
    if (!item.adobeCacheType) return Refusal{kAdobeClassificationUnavailable};
    if (auto invalid = rechecks_.validateAdobeFolder(item.path, *item.adobeCacheType)) return invalid;
    return rechecks_.runningAdobeApplicationsRestriction(running);
}

std::optional<Refusal> RemovalChecks::pluginLeftover(const FolderItem& item) const {
    if (item.kind != FindingKind::pluginLeftover) return std::nullopt;
    return rechecks_.revalidateLeftover(item, mounts_);
}

std::optional<Refusal> RemovalChecks::wallpaperSelection(const FolderItem& item) const {
    if (item.category != CleanupCategory::aerialWallpapers) return std::nullopt;
    if (!item.aerialAssetID || !item.aerialSelectionStorePath) return Refusal{kWallpaperMetadataUnavailable};
    return rechecks_.wallpaperRestriction(*item.aerialSelectionStorePath, *item.aerialAssetID);
}

// After the measurement, what may have changed meanwhile is asked once more: the wallpaper
// store, running tools, the Adobe cache and the leftover rule.
std::optional<Refusal> RemovalChecks::discovererRechecksAgain(const FolderItem& item) const {
    if (item.category == CleanupCategory::aerialWallpapers && item.aerialAssetID && item.aerialSelectionStorePath)
        if (auto refusal = wallpaperSelection(item)) return refusal;
    if (auto refusal = runningTools(item)) return refusal;
    if (auto refusal = adobeCache(item)) return refusal;
    return pluginLeftover(item);
}

}  // namespace klarvesta
