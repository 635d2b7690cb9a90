#include "cleanup/PlatformRemovalOperations.h"

#include <cerrno>
#include <cstring>

#include "cleanup/RemovalChecks.h"
#include "platform/FolderHandles.h"
#include "platform/Paths.h"
#include "platform/Removal.h"
#include "platform/RemovalLeftovers.h"
#include "platform/RemovalLock.h"
#include "platform/Trash.h"

namespace klarvesta {
namespace {

// Nothing on success; the refusal of a changed item; else the platform's failure.
template <typename Outcome>
std::optional<Failure> failureOf(const Outcome& outcome) {
    if (!outcome.failure) return std::nullopt;
    if (outcome.changed) return Failure{kChangedSinceScan};
    return outcome.failure;
}

}  // namespace

std::optional<Failure> PlatformRemovalOperations::moveToTrash(const std::string& path, const fs::ItemInfo& expected,
                                                              const fs::MountTable& mounts) const {
    return failureOf(trash::moveToTrash(path, mounts, expected));
}

std::optional<Failure> PlatformRemovalOperations::removePermanently(const std::string& path,
                                                                    const fs::ItemInfo& expected,
                                                                    const fs::MountTable& mounts) const {
    return failureOf(fs::removeItem(path, mounts, expected));
}

std::optional<Failure> PlatformRemovalOperations::createFolder(const std::string& path) const {
    errno = 0;
    if (fs::createFoldersWithoutLinks(path)) return std::nullopt;
    return Failure{"Could not create " + path + ": " + std::strerror(errno != 0 ? errno : EIO)};
}

TargetLock PlatformRemovalOperations::lockTarget(const std::string& path) const {
    auto attempt = fs::RemovalLock::acquire(path);
    if (attempt.folderMissing) return TargetLock{nullptr, Failure{kChangedSinceScan}, {}};
    if (!attempt.lock) return TargetLock{nullptr, attempt.failure, {}};
    auto held = std::make_shared<fs::RemovalLock>(std::move(*attempt.lock));
    // The staging folders that stopped removals of this user left in the item's folder are
    // finished while that folder's lock is held (on the folder, or on the one above it that
    // this user may read). They count for nothing in the result, and one that cannot be
    // finished now stays for the next cleanup there, so its failure is no failure of the finding.
    const std::string itemFolder = paths::parent(paths::standardize(path));
    return TargetLock{held, std::nullopt, [held, itemFolder] { fs::finishStoppedRemovals(itemFolder); }};
}

}  // namespace klarvesta
