#include "cleanup/DefaultRechecks.h"

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AerialWallpaperScanner.h"
#include "discovery/PluginLeftoverScanner.h"
#include "discovery/RunningToolMonitor.h"

namespace klarvesta {

OptionalList DefaultRechecks::runningToolDirectories() const { return RunningToolMonitor::runningToolDirectories(); }

std::optional<std::string> DefaultRechecks::runningToolRestriction(const std::string& projectPath,
                                                                   const OptionalList& directories) const {
    return RunningToolMonitor::restriction(projectPath, directories);
}

OptionalList DefaultRechecks::runningAdobeApplications() const { return AdobeCacheScanner::runningApplications(); }

std::optional<std::string> DefaultRechecks::validateAdobeFolder(const std::string& folder,
                                                                AdobeCacheType type) const {
    return AdobeCacheScanner::validateFolder(folder, type);
}

std::optional<std::string> DefaultRechecks::runningAdobeApplicationsRestriction(
    const OptionalList& applications) const {
    return AdobeCacheScanner::runningApplicationsRestriction(applications);
}

std::optional<std::string> DefaultRechecks::revalidateLeftover(const FolderItem& item) const {
    return PluginLeftoverScanner::revalidate(item);
}

std::optional<std::string> DefaultRechecks::wallpaperRestriction(const std::string& storePath,
                                                                 const std::string& assetID) const {
    return AerialWallpaperScanner::videoRestriction(AerialWallpaperScanner::readWallpaperSelection(storePath),
                                                    assetID);
}

}  // namespace klarvesta
