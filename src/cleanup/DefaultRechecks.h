#pragma once
// The cleanup engine's re-checks wired to the discoverers that made the findings.
#include "cleanup/CleanupRechecks.h"

namespace klarvesta {

// Running tools (RunningToolMonitor), Adobe caches and running Adobe applications
// (AdobeCacheScanner), plug-in leftovers (PluginLeftoverScanner) and the wallpaper selection
// store (AerialWallpaperScanner).
class DefaultRechecks final : public CleanupRechecks {
public:
    OptionalList runningToolDirectories() const override;
    std::optional<std::string> runningToolRestriction(const std::string& projectPath,
                                                      const OptionalList& directories) const override;
    OptionalList runningAdobeApplications() const override;
    std::optional<std::string> validateAdobeFolder(const std::string& folder, AdobeCacheType type) const override;
    std::optional<std::string> runningAdobeApplicationsRestriction(const OptionalList& applications) const override;
    std::optional<std::string> revalidateLeftover(const FolderItem& item) const override;
    std::optional<std::string> wallpaperRestriction(const std::string& storePath,
                                                    const std::string& assetID) const override;
};

}  // namespace klarvesta
