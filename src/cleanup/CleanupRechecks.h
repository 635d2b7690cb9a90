#pragma once
// The discoverers' re-checks that the cleanup engine runs just before a removal. The engine
// is built against this interface so that each refusal can be driven on its own; the real
// wiring to the discoverers is DefaultRechecks (DefaultRechecks.h).
#include <optional>
#include <string>

#include "model/AdobeCache.h"
#include "model/FolderItem.h"
#include "model/ProcessListing.h"
#include "model/Refusal.h"
#include "platform/MountTable.h"

namespace klarvesta {

class CleanupRechecks {
public:
    virtual ~CleanupRechecks() = default;

    // Working folders of running development tools (a fresh process listing per call).
    [[nodiscard]] virtual ProcessListing runningToolDirectories() const = 0;
    // The running-tool restriction of a project folder; nothing for an unavailable listing.
    [[nodiscard]] virtual std::optional<Refusal> runningToolRestriction(const std::string& projectPath,
                                                                        const ProcessListing& directories) const = 0;
    // Names of the running Adobe applications (a fresh process listing per call).
    [[nodiscard]] virtual ProcessListing runningAdobeApplications() const = 0;
    // Why a folder no longer qualifies as an Adobe cache of the type, or nothing.
    [[nodiscard]] virtual std::optional<Refusal> validateAdobeFolder(const std::string& folder,
                                                                     AdobeCacheType type) const = 0;
    // The refusal for running Adobe applications or an unavailable listing; nothing for an
    // empty listing.
    [[nodiscard]] virtual std::optional<Refusal> runningAdobeApplicationsRestriction(
        const ProcessListing& applications) const = 0;
    // Why a possible plug-in leftover may no longer be removed, or nothing; `mounts` is the
    // cleanup's mount table.
    [[nodiscard]] virtual std::optional<Refusal> revalidateLeftover(const FolderItem& item,
                                                                    const fs::MountTable& mounts) const = 0;
    // Reads the wallpaper selection store at `storePath` again: why the aerial video
    // `assetID` may not be removed (store unreadable or incomplete, a shuffle selection, or
    // the video referenced), or nothing.
    [[nodiscard]] virtual std::optional<Refusal> wallpaperRestriction(const std::string& storePath,
                                                                      const std::string& assetID) const = 0;
};

}  // namespace klarvesta
