#pragma once
// The plug-in leftover discoverer: suggests cache and log folders of a few audio products
// whose owner (application or plug-in) is no longer installed, and re-checks a suggestion
// just before removal. Helpers shared by its files are declared in PluginLeftoverScannerInternal.h.
#include <optional>
#include <string>
#include <vector>

#include "discovery/DiscoveryResult.h"
#include "model/AudioPlugin.h"
#include "model/PluginLeftover.h"
#include "model/Refusal.h"
#include "platform/MountTable.h"

namespace klarvesta {

class PluginLeftoverScanner {
public:
    // The leftover findings, largest first, and warnings. A rule folder that `mounts` lists
    // as a mount point is never looked at and counts as absent.
    [[nodiscard]] static DiscoveryResult scan(const std::vector<std::string>& pluginWarnings,
                                              const std::vector<AudioPluginMetadata>& installedPlugins,
                                              const PluginLeftoverEnvironment& environment,
                                              const fs::MountTable& mounts);

    // Before removal: nothing when the finding may still be removed, else the reason why not;
    // `mounts` is the cleanup's mount table, for the fresh owner search.
    // (PluginLeftoverScannerRevalidation.cpp)
    [[nodiscard]] static std::optional<Refusal> revalidate(const FolderItem& item, const fs::MountTable& mounts);
};

}  // namespace klarvesta
