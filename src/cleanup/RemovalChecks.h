#pragma once
// The checks the cleanup engine runs on one finding immediately before removing it, in their
// fixed order; the first that fails refuses the finding with its text. They come in two parts:
// those that look at the finding, the selection and the path text only, and those that look at
// the item itself, which the engine runs while it holds the item's removal lock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cleanup/CleanupRechecks.h"
#include "model/FolderItem.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"

namespace klarvesta {

// The refusal of a finding whose item is missing or no longer the one the scan measured; also
// given when the item changes between the last check and the removal.
inline constexpr const char* kChangedSinceScan =
    "Folder is missing or changed since the scan. Rescan before removing it.";

// The outcome of the checks for one finding.
struct CheckVerdict {
    std::optional<Refusal> refusal;  // present when the finding must be left alone
    std::int64_t measuredBytes = 0;  // the fresh measurement, when every check passed
    // The item as the last snapshot check saw it, when every check passed: the removal acts
    // only on this very object.
    std::optional<fs::ItemInfo> lastSeen;
};

class RemovalChecks {
public:
    // `selection` is the whole selection of the run (repeats included), against which
    // overlaps are tested; `runningAdobeApps` lists the running Adobe applications anew on
    // every call; `mounts` is the mount table of the run, in which each finding's path is
    // looked up before the item at it is looked at.
    RemovalChecks(const std::vector<FolderItem>& selection, bool acknowledgedArtifacts,
                  const CleanupRechecks& rechecks, std::function<ProcessListing()> runningAdobeApps,
                  fs::MountTable mounts);

    // The first checks, on `item` whose removal target is `targetPath` (the standardized path):
    // the artifact acknowledgment, running tools, protected path or link, and overlap.
    [[nodiscard]] std::optional<Refusal> checkFinding(const FolderItem& item, const std::string& targetPath) const;
    // The rest, from "unchanged since the scan" to the re-checks after the measurement.
    [[nodiscard]] CheckVerdict checkItem(const FolderItem& item, const std::string& targetPath) const;

    // The mount table of the run, for the removal that follows the checks.
    [[nodiscard]] const fs::MountTable& mounts() const { return mounts_; }

private:
    [[nodiscard]] std::optional<Refusal> artifactAcknowledgment(const FolderItem& item) const;
    [[nodiscard]] std::optional<Refusal> runningTools(const FolderItem& item) const;
    [[nodiscard]] std::optional<Refusal> overlap(const FolderItem& item) const;
    [[nodiscard]] std::optional<Refusal> unchangedSinceScan(const FolderItem& item) const;
    [[nodiscard]] CheckVerdict measureUnchanged(const FolderItem& item, const std::string& targetPath) const;
    [[nodiscard]] std::optional<Refusal> adobeCache(const FolderItem& item) const;
    [[nodiscard]] std::optional<Refusal> pluginLeftover(const FolderItem& item) const;
    [[nodiscard]] std::optional<Refusal> wallpaperSelection(const FolderItem& item) const;
    [[nodiscard]] std::optional<Refusal> discovererRechecksAgain(const FolderItem& item) const;

    const std::vector<FolderItem>& selection_;
    bool acknowledgedArtifacts_;
    const CleanupRechecks& rechecks_;
    std::function<ProcessListing()> runningAdobeApps_;
    fs::MountTable mounts_;
};

}  // namespace klarvesta
