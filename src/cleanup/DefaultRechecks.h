#pragma once
// The cleanup engine's re-checks wired to the discoverers that made the findings.
#include "cleanup/CleanupRechecks.h"

namespace klarvesta {

// Running tools (RunningToolMonitor), Adobe caches and running Adobe applications
// (AdobeCacheScanner), plug-in leftovers (PluginLeftoverScanner) and the wallpaper selection
// store (AerialWallpaperScanner).
class DefaultRechecks final : public CleanupRechecks {
public:
    ProcessListing runningToolDirectories() const override;
    std::optional<Refusal> runningToolRestriction(const std::string& projectPath,
                                                  const ProcessListing& directories) const override;
    ProcessListing runningAdobeApplications() const override;
    std::optional<Refusal> validateAdobeFolder(const std::string& folder, AdobeCacheType type) const override;
    std::optional<Refusal> runningAdobeApplicationsRestriction(const ProcessListing& applications) const override;
    std::optional<Refusal> revalidateLeftover(const FolderItem& item, const fs::MountTable& mounts) const override;
    std::optional<Refusal> wallpaperRestriction(const std::string& storePath,
                                                const std::string& assetID) const override;
};

}  // namespace klarvesta
