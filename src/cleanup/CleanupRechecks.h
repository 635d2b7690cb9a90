#pragma once
// The discoverers' re-checks that the cleanup engine runs just before a removal. The engine
// is built against this interface so that each refusal can be driven on its own; the real
// wiring to the discoverers is DefaultRechecks (DefaultRechecks.h).
#include <optional>
#include <string>
#include <vector>

#include "model/AdobeCache.h"
#include "model/FolderItem.h"

namespace klarvesta {

// A list of names or folders; absent when the listing behind it failed.
using OptionalList = std::optional<std::vector<std::string>>;

class CleanupRechecks {
public:
    virtual ~CleanupRechecks() = default;

    // Working folders of running development tools (a fresh process listing per call).
    virtual OptionalList runningToolDirectories() const = 0;
    // The running-tool restriction of a project folder; nothing for an absent list.
    virtual std::optional<std::string> runningToolRestriction(const std::string& projectPath,
                                                              const OptionalList& directories) const = 0;
    // Names of the running Adobe applications (a fresh process listing per call).
    virtual OptionalList runningAdobeApplications() const = 0;
    // Why a folder no longer qualifies as an Adobe cache of the type, or nothing.
    virtual std::optional<std::string> validateAdobeFolder(const std::string& folder, AdobeCacheType type) const = 0;
    // The text for running Adobe applications or an absent list; nothing for an empty list.
    virtual std::optional<std::string> runningAdobeApplicationsRestriction(const OptionalList& applications) const = 0;
    // Why a possible plug-in leftover may no longer be removed, or nothing.
    virtual std::optional<std::string> revalidateLeftover(const FolderItem& item) const = 0;
    // Reads the wallpaper selection store at `storePath` again: why the aerial video
    // `assetID` may not be removed (store unreadable or incomplete, a shuffle selection, or
    // the video referenced), or nothing.
    virtual std::optional<std::string> wallpaperRestriction(const std::string& storePath,
                                                            const std::string& assetID) const = 0;
};

}  // namespace klarvesta
