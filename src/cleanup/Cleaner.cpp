#include "cleanup/Cleaner.h"

#include <unordered_set>

#include "cleanup/RemovalChecks.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

std::vector<FolderItem> selectedItems(const std::vector<FolderItem>& items) {
    std::vector<FolderItem> selection;
    for (const auto& item : items)
        if (item.isSelected) selection.push_back(item);
    return selection;
}

void report(const CleanupProgress& progress, const FolderItem& item, double fraction) {
    if (progress) progress(item, fraction);
}

void recordFailure(CleanupResult& result, const FolderItem& item, const std::string& message) {
    result.failedCount += 1;
    result.errors.push_back(item.name + ": " + message);
}

}  // namespace

Cleaner::Cleaner(std::shared_ptr<const CleanupRechecks> rechecks, std::shared_ptr<const RemovalOperations> operations)
    : rechecks_(std::move(rechecks)), operations_(std::move(operations)) {}

CleanupResult Cleaner::remove(const std::vector<FolderItem>& items, RemovalMethod method, bool acknowledgedArtifacts,
                              const CleanupProgress& progress) const {
    return performRemoval(items, method, acknowledgedArtifacts, progress,
                          [this] { return rechecks_->runningAdobeApplications(); });
}

CleanupResult Cleaner::performRemoval(const std::vector<FolderItem>& items, RemovalMethod method,
                                      bool acknowledgedArtifacts, const CleanupProgress& progress,
                                      const std::function<ProcessListing()>& runningAdobeApps) const {
    CleanupResult result;
    result.method = method;
    const std::vector<FolderItem> selection = selectedItems(items);
    const double count = static_cast<double>(selection.size());
    // The one mount table of the run: every check and removal of it looks paths up here.
    const RemovalChecks checks(selection, acknowledgedArtifacts, *rechecks_, runningAdobeApps,
                               fs::MountTable::read());
    std::unordered_set<std::string> taken;

    for (std::size_t i = 0; i < selection.size(); ++i) {
        const FolderItem& item = selection[i];
        if (!taken.insert(item.path).second) continue;  // a repeat of a path already handled
        report(progress, item, static_cast<double>(i) / count);

        const std::string target = paths::standardize(item.path);
        TargetLock lock;  // held until the item is removed and its folder re-created
        CheckVerdict verdict;
        const std::optional<Failure> failure = checkAndRemove(checks, item, target, method, lock, verdict);
        if (failure) {
            recordFailure(result, item, failure->text);
        } else {
            result.removedBytes += verdict.measuredBytes;
            result.succeededCount += 1;
            result.succeededPaths.push_back(item.path);
            if (item.recreateFolderAfterDelete) recreateFolder(item, target, result);
        }
        report(progress, item, static_cast<double>(i + 1) / count);
    }
    return result;
}

std::optional<Failure> Cleaner::checkAndRemove(const RemovalChecks& checks, const FolderItem& item,
                                               const std::string& targetPath, RemovalMethod method, TargetLock& lock,
                                               CheckVerdict& verdict) const {
    if (auto refusal = checks.checkFinding(item, targetPath)) return Failure{refusal->text};
    // Taken after the checks that need no item, so that their texts are given whatever the
    // lock does, and before those that look at the item, so that a cleanup that waited for
    // another one sees what that one left.
    lock = operations_->lockTarget(targetPath);
    if (lock.failure) return lock.failure;
    verdict = checks.checkItem(item, targetPath);
    if (verdict.refusal) return Failure{verdict.refusal->text};
    auto failure = removeTarget(targetPath, method, verdict.lastSeen, checks.mounts());
    // A cleanup that removed something here also finishes what stopped ones left beside it.
    if (!failure && lock.finishLeftovers) lock.finishLeftovers();
    return failure;
}

std::optional<Failure> Cleaner::removeTarget(const std::string& targetPath, RemovalMethod method,
                                             const std::optional<fs::ItemInfo>& lastSeen,
                                             const fs::MountTable& mounts) const {
    if (!lastSeen) return Failure{kChangedSinceScan};
    if (method == RemovalMethod::trash) return operations_->moveToTrash(targetPath, *lastSeen, mounts);
    return operations_->removePermanently(targetPath, *lastSeen, mounts);
}

void Cleaner::recreateFolder(const FolderItem& item, const std::string& targetPath, CleanupResult& result) const {
    if (auto failure = operations_->createFolder(targetPath))
        result.warnings.push_back("Removed " + item.name + ", but could not recreate its empty folder: " +
                                  failure->text);
}

}  // namespace klarvesta
