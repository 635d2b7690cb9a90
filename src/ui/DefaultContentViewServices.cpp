/*
 * Implements the window model's services with the application's real parts. Scans go to the shared
 * Scanner, project discovery to ProjectScanner with a freshly read mount table, removals to a
 * Cleaner built for each call, and volume figures to DiskSpaceInfo::current(). The only state is
 * the settings store given to the constructor, which settings() returns by reference. That store
 * must therefore be non-null for as long as the services are used.
 */
#include "ui/DefaultContentViewServices.h"

#include "cleanup/Cleaner.h"
#include "cleanup/DefaultRechecks.h"
#include "cleanup/PlatformRemovalOperations.h"
#include "discovery/ProjectScanner.h"
#include "scan/Scanner.h"
#include "ui/UserDefaultsSettingsStore.h"

namespace klarvesta {

DefaultContentViewServices::DefaultContentViewServices(std::shared_ptr<SettingsStore> settings)
    : settings_(std::move(settings)) {}

std::vector<FolderItem> DefaultContentViewServices::scanAll(const std::vector<AdobeCacheLocation>& locations,
                                                            const TextCallback& progress,
                                                            const TextCallback& warning) const {
    return Scanner::shared().scanAll(locations, progress, warning);
}

DiscoveryResult DefaultContentViewServices::discoverProjects(const std::vector<std::string>& folders) const {
    // One mount table for the whole project scan, read as it starts.
    return ProjectScanner::scanProjects(folders, fs::MountTable::read());
}

CleanupResult DefaultContentViewServices::removeItems(const std::vector<FolderItem>& items, RemovalMethod method,
                                                      bool acknowledgedArtifacts,
                                                      const CleanupProgress& progress) const {
    // The engine keeps nothing between runs: a new one serves each run.
    const Cleaner cleaner(std::make_shared<DefaultRechecks>(), std::make_shared<PlatformRemovalOperations>());
    return cleaner.remove(items, method, acknowledgedArtifacts, progress);
}

DiskSpaceInfo DefaultContentViewServices::currentDiskSpace() const { return DiskSpaceInfo::current(); }

SettingsStore& DefaultContentViewServices::settings() const { return *settings_; }

// Returns the services behind the base interface, so the window model sees only
// ContentViewServices.
std::shared_ptr<ContentViewServices> defaultContentViewServices(std::shared_ptr<SettingsStore> settings) {
    return std::make_shared<DefaultContentViewServices>(std::move(settings));
}

// Each call makes a new wrapper over UserDefaults::standard().
std::shared_ptr<SettingsStore> standardSettingsStore() {
    return std::make_shared<UserDefaultsSettingsStore>(UserDefaults::standard());
}

}  // namespace klarvesta
