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

// Nothing on success; the refusal of a changed item; else the platform's message.
template <typename Outcome>
std::optional<std::string> messageOf(const Outcome& outcome, bool succeeded) {
    if (succeeded) return std::nullopt;
    if (outcome.changed) return kChangedSinceScan;
    return outcome.error;
}

}  // namespace

std::optional<std::string> PlatformRemovalOperations::moveToTrash(const std::string& path,
                                                                  const fs::ItemInfo& expected) const {
    auto outcome = trash::moveToTrash(path, expected);
    return messageOf(outcome, outcome.moved());
}

std::optional<std::string> PlatformRemovalOperations::removePermanently(const std::string& path,
                                                                        const fs::ItemInfo& expected) const {
    auto outcome = fs::removeItem(path, expected);
    return messageOf(outcome, outcome.removed());
}

std::optional<std::string> PlatformRemovalOperations::createFolder(const std::string& path) const {
    errno = 0;
    if (fs::createFoldersWithoutLinks(path)) return std::nullopt;
    return "Could not create " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
}

TargetLock PlatformRemovalOperations::lockTarget(const std::string& path) const {
    std::string error;
    auto lock = fs::RemovalLock::acquire(path, error);
    if (!lock) return TargetLock{nullptr, error};
    return TargetLock{std::make_shared<fs::RemovalLock>(std::move(*lock)), std::nullopt};
}

}  // namespace klarvesta
