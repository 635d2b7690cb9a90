#include "cleanup/DefaultRechecks.h"

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AerialWallpaperScanner.h"
#include "discovery/PluginLeftoverScanner.h"
#include "discovery/RunningToolMonitor.h"

namespace klarvesta {

CleanupRechecks defaultCleanupRechecks() {
    CleanupRechecks rechecks;
    rechecks.runningToolDirectories = [] { return RunningToolMonitor::runningToolDirectories(); };
    rechecks.runningToolRestriction = [](const std::string& projectPath, const OptionalList& directories) {
        return RunningToolMonitor::restriction(projectPath, directories);
    };
    rechecks.runningAdobeApplications = [] { return AdobeCacheScanner::runningApplications(); };
    rechecks.validateAdobeFolder = [](const std::string& folder, AdobeCacheType type) {
        return AdobeCacheScanner::validateFolder(folder, type);
    };
    rechecks.runningAdobeApplicationsRestriction = [](const OptionalList& applications) {
        return AdobeCacheScanner::runningApplicationsRestriction(applications);
    };
    rechecks.revalidateLeftover = [](const FolderItem& item) { return PluginLeftoverScanner::revalidate(item); };
    rechecks.wallpaperRestriction = [](const std::string& storePath, const std::string& assetID) {
        return AerialWallpaperScanner::videoRestriction(AerialWallpaperScanner::readWallpaperSelection(storePath),
                                                        assetID);
    };
    return rechecks;
}

}  // namespace klarvesta
