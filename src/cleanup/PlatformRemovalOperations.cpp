#include "cleanup/PlatformRemovalOperations.h"

#include <cerrno>
#include <cstring>

#include "cleanup/RemovalChecks.h"
#include "platform/FolderHandles.h"
#include "platform/Removal.h"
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
    if (attempt.folderMissing) return TargetLock{nullptr, Failure{kChangedSinceScan}};
    if (!attempt.lock) return TargetLock{nullptr, attempt.failure};
    return TargetLock{std::make_shared<fs::RemovalLock>(std::move(*attempt.lock)), std::nullopt};
}

}  // namespace klarvesta
