/*
 * Assembles the production services for the window model. scanAll forwards each call to the shared
 * Scanner, and discoverProjects and currentDiskSpace point at static functions. removeItems builds
 * a new Cleaner per call, with default rechecks and platform removal operations. The settings are
 * the store passed in, and standardSettingsStore provides the one backed by the standard
 * UserDefaults.
 */
#include "ui/ContentViewDefaults.h"

#include "cleanup/Cleaner.h"
#include "cleanup/DefaultRechecks.h"
#include "cleanup/PlatformRemovalOperations.h"
#include "discovery/ProjectScanner.h"
#include "scan/Scanner.h"
#include "ui/UserDefaultsSettingsStore.h"

namespace klarvesta {

ContentViewServices defaultContentViewServices(std::shared_ptr<SettingsStore> settings) {
    ContentViewServices services;
    // Scanner::shared() is looked up on every scan, inside the call rather than when the services
    // are built.
    services.scanAll = [](const std::vector<AdobeCacheLocation>& locations,
                          const ContentViewServices::TextCallback& progress,
                          const ContentViewServices::TextCallback& warning) {
        return Scanner::shared().scanAll(locations, progress, warning);
    };
    services.discoverProjects = &ProjectScanner::discover;
    services.removeItems = [](const std::vector<FolderItem>& items, RemovalMethod method, bool acknowledgedArtifacts,
                              const ContentViewServices::CleanupProgress& progress) {
        // The engine keeps nothing between runs: a new one serves each run.
        const Cleaner cleaner(std::make_shared<DefaultRechecks>(), std::make_shared<PlatformRemovalOperations>());
        return cleaner.remove(items, method, acknowledgedArtifacts, progress);
    };
    services.currentDiskSpace = &DiskSpaceInfo::current;
    services.settings = std::move(settings);
    return services;
}

std::shared_ptr<SettingsStore> standardSettingsStore() {
    return std::make_shared<UserDefaultsSettingsStore>(UserDefaults::standard());
}

}  // namespace klarvesta
