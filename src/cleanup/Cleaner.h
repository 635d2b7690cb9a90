#pragma once
// The cleanup engine: removes the confirmed findings one by one, each only after checking
// again that it is still the item the scan measured and that nothing forbids its removal.
#include <functional>
#include <memory>
#include <vector>

#include "cleanup/CleanupRechecks.h"
#include "cleanup/CleanupResult.h"
#include "cleanup/RemovalOperations.h"
#include "model/FolderItem.h"

namespace klarvesta {

class RemovalChecks;
struct CheckVerdict;

// Told the finding being processed and the fraction of the run done (0 to 1), before its
// checks and after its outcome. Called on the engine's thread.
using CleanupProgress = std::function<void(const FolderItem& item, double fraction)>;

class Cleaner {
public:
    // The engine keeps nothing between runs; the re-checks and the removal operations are
    // the only things it is given (DefaultRechecks and PlatformRemovalOperations as the
    // application runs it).
    Cleaner(std::shared_ptr<const CleanupRechecks> rechecks, std::shared_ptr<const RemovalOperations> operations);

    // Removes the selected findings of `items`, listing the running Adobe applications with
    // the re-check set's own listing. Synchronous; never throws.
    [[nodiscard]] CleanupResult remove(const std::vector<FolderItem>& items, RemovalMethod method,
                                       bool acknowledgedArtifacts, const CleanupProgress& progress) const;

    // The pipeline itself, with the supplier of running Adobe applications given.
    [[nodiscard]] CleanupResult performRemoval(const std::vector<FolderItem>& items, RemovalMethod method,
                                               bool acknowledgedArtifacts, const CleanupProgress& progress,
                                               const std::function<ProcessListing()>& runningAdobeApps) const;

private:
    // Checks one finding and removes its target; nothing on success, else the refusal or
    // failure. `lock` is left holding the target's lock once it was taken, and `verdict`
    // holds the checks' measurement.
    [[nodiscard]] std::optional<Failure> checkAndRemove(const RemovalChecks& checks, const FolderItem& item,
                                                        const std::string& targetPath, RemovalMethod method,
                                                        TargetLock& lock, CheckVerdict& verdict) const;
    // Removes one target by `method`, only while it is still the item the checks last saw;
    // nothing on success, else the failure.
    [[nodiscard]] std::optional<Failure> removeTarget(const std::string& targetPath, RemovalMethod method,
                                                      const std::optional<fs::ItemInfo>& lastSeen,
                                                      const fs::MountTable& mounts) const;
    // Re-creates an emptied folder; a failure becomes a warning of the result.
    void recreateFolder(const FolderItem& item, const std::string& targetPath, CleanupResult& result) const;

    std::shared_ptr<const CleanupRechecks> rechecks_;
    std::shared_ptr<const RemovalOperations> operations_;
};

}  // namespace klarvesta
