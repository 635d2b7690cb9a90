#pragma once
// The discoverers' re-checks that the cleanup engine runs just before a removal. The engine
// is built against this set so that each refusal can be driven on its own; the real wiring
// to the discoverers is defaultCleanupRechecks() (DefaultRechecks.h).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/AdobeCache.h"
#include "model/FolderItem.h"

namespace klarvesta {

// A list of names or folders; absent when the listing behind it failed.
using OptionalList = std::optional<std::vector<std::string>>;

struct CleanupRechecks {
    // Working folders of running development tools (a fresh process listing per call).
    std::function<OptionalList()> runningToolDirectories;
    // The running-tool restriction of a project folder; nothing for an absent list.
    std::function<std::optional<std::string>(const std::string& projectPath, const OptionalList& directories)>
        runningToolRestriction;
    // Names of the running Adobe applications (a fresh process listing per call).
    std::function<OptionalList()> runningAdobeApplications;
    // Why a folder no longer qualifies as an Adobe cache of the type, or nothing.
    std::function<std::optional<std::string>(const std::string& folder, AdobeCacheType type)> validateAdobeFolder;
    // The text for running Adobe applications or an absent list; nothing for an empty list.
    std::function<std::optional<std::string>(const OptionalList& applications)> runningAdobeApplicationsRestriction;
    // Why a possible plug-in leftover may no longer be removed, or nothing.
    std::function<std::optional<std::string>(const FolderItem& item)> revalidateLeftover;
    // Reads the wallpaper selection store at `storePath` again: why the aerial video
    // `assetID` may not be removed (store unreadable or incomplete, a shuffle selection, or
    // the video referenced), or nothing.
    std::function<std::optional<std::string>(const std::string& storePath, const std::string& assetID)>
        wallpaperRestriction;
};

}  // namespace klarvesta
