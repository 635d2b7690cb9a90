#pragma once
// The window model's services as the application runs them.
#include <memory>

#include "ui/ContentViewServices.h"
#include "ui/SettingsStore.h"

namespace klarvesta {

// The scan pipeline of the shared scanner, the project folder scan, the cleanup engine with
// the discoverers' re-checks and the platform's removal operations, and the start-up volume
// figures, with the stored lists kept in the settings store it is given.
class DefaultContentViewServices final : public ContentViewServices {
public:
    explicit DefaultContentViewServices(std::shared_ptr<SettingsStore> settings);

    std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>& locations, const TextCallback& progress,
                                    const TextCallback& warning) const override;
    DiscoveryResult discoverProjects(const std::vector<std::string>& folders) const override;
    CleanupResult removeItems(const std::vector<FolderItem>& items, RemovalMethod method, bool acknowledgedArtifacts,
                              const CleanupProgress& progress) const override;
    DiskSpaceInfo currentDiskSpace() const override;
    SettingsStore& settings() const override;

private:
    std::shared_ptr<SettingsStore> settings_;
};

// The default services over `settings`.
std::shared_ptr<ContentViewServices> defaultContentViewServices(std::shared_ptr<SettingsStore> settings);

// The application's own defaults domain (UserDefaults::standard()).
std::shared_ptr<SettingsStore> standardSettingsStore();

}  // namespace klarvesta
