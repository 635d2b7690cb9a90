/*
 * Fulfils the engine's re-check interface by forwarding each call to a static function of the
 * discoverer that made the finding, so the engine applies the rules the scan applied. The class
 * holds no state of its own.
 */
#include "cleanup/DefaultRechecks.h"

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AerialWallpaperScanner.h"
#include "discovery/PluginLeftoverScanner.h"
#include "discovery/RunningToolMonitor.h"

namespace klarvesta {

ProcessListing DefaultRechecks::runningToolDirectories() const { return RunningToolMonitor::runningToolDirectories(); }

std::optional<Refusal> DefaultRechecks::runningToolRestriction(const std::string& projectPath,
                                                               const ProcessListing& directories) const {
    return RunningToolMonitor::restriction(projectPath, directories);
}

ProcessListing DefaultRechecks::runningAdobeApplications() const {
    return AdobeCacheScanner::runningApplications();
}

std::optional<Refusal> DefaultRechecks::validateAdobeFolder(const std::string& folder, AdobeCacheType type) const {
    return AdobeCacheScanner::validateFolder(folder, type);
}

std::optional<Refusal> DefaultRechecks::runningAdobeApplicationsRestriction(
    const ProcessListing& applications) const {
    return AdobeCacheScanner::runningApplicationsRestriction(applications);
}

std::optional<Refusal> DefaultRechecks::revalidateLeftover(const FolderItem& item,
                                                           const fs::MountTable& mounts) const {
    return PluginLeftoverScanner::revalidate(item, mounts);
}

// The selection store is read again on every call instead of being reused from the scan, so a
// wallpaper chosen since the scan is seen; the read result goes straight to the restriction test,
// which also decides for an unreadable or incomplete store.
std::optional<Refusal> DefaultRechecks::wallpaperRestriction(const std::string& storePath,
                                                             const std::string& assetID) const {
    return AerialWallpaperScanner::videoRestriction(AerialWallpaperScanner::readWallpaperSelection(storePath),
                                                    assetID);
}

}  // namespace klarvesta
