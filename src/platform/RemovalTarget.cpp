#include "platform/RemovalTarget.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/FolderHandles.h"
#include "platform/ItemOnFolderMount.h"
#include "platform/MountIdentity.h"
#include "platform/MountTable.h"
#include "platform/Paths.h"
#include "platform/RenameWithoutReplacing.h"

namespace klarvesta::fs {
namespace {

// How often an object moved in place of the target is tried to be put back while its name
// keeps changing hands.
constexpr int kPutBackAttempts = 16;

TargetOpening failed(const std::string& reason, bool changed = false) {
    return TargetOpening{std::nullopt, reason, changed};
}

// A folder item for which the run's mount table lists a mount point at or below its path; a
// table that could not be read whole cannot tell, and counts as listing one.
bool holdsListedMountPoint(const RemovalTarget& target, const MountTable& mounts) {
    if (target.info.type != ItemType::directory) return false;
    return !mounts.isComplete() || holdsMountPoint(mounts.mountPoints(), target.path);
}

}  // namespace

TargetOpening openRemovalTarget(const std::string& path, const MountTable& mounts,
                                const std::optional<ItemInfo>& expected) {
    RemovalTarget target;
    target.path = paths::standardize(path);
    if (target.path == "/") return failed(std::strerror(EBUSY));
    target.name = paths::lastComponent(target.path);
    target.parent = openFolderWithoutLinks(paths::parent(target.path));
    if (!target.parent.valid()) {
        // A folder on the way that vanished or turned into a link or a file: the path no
        // longer leads to the item that was checked.
        const int error = errno;
        return failed(std::strerror(error), expected && (error == ENOENT || error == ENOTDIR || error == ELOOP));
    }
    // Its mount is known before anything asks the item itself: a file system mounted on it
    // might never answer.
    HeldItem held = holdItemOnFolderMount(target.parent.get(), target.name);
    if (held.mountPoint) return failed(kMountPointReason);
    if (!held.held()) return failed(std::strerror(held.error), expected && held.error == ENOENT);
    target.item = std::move(held.handle);
    auto info = itemInfoAt(target.item.get(), "");
    if (!info) return failed(std::strerror(errno));
    target.info = *info;
    if (expected && !isSameUnchangedItem(target.info, *expected)) return failed(kChangedReason, true);
    if (holdsListedMountPoint(target, mounts)) return failed(kMountPointReason);
    return TargetOpening{std::move(target), {}, false};
}

bool namesObject(int folder, const std::string& name, const ItemInfo& object) {
    const auto now = mountedItemAt(folder, name.c_str());
    return now && now->mount.device == object.device && now->inode == object.inode;
}

TargetMove moveTarget(const RemovalTarget& target, int toFolder, const std::string& toName) {
    using Status = TargetMove::Status;
    auto holdsTarget = [&](int folder, const std::string& name) { return namesObject(folder, name, target.info); };
    const int from = target.parent.get();
    if (!holdsTarget(from, target.name)) return {Status::changed};
    if (renameWithoutReplacing(from, target.name, toFolder, toName) != 0) return {Status::failed, errno};
    if (holdsTarget(toFolder, toName)) return {Status::moved};
    // Another object moved: back under the name it was taken from, which may be taken or freed
    // again while this runs.
    for (int attempt = 0; attempt < kPutBackAttempts; ++attempt) {
        if (::renameat2(toFolder, toName.c_str(), from, target.name.c_str(), RENAME_EXCHANGE) == 0)
            return holdsTarget(toFolder, toName) ? TargetMove{Status::moved} : TargetMove{Status::changed, 0, true};
        if (errno != ENOENT) break;
        if (renameWithoutReplacing(toFolder, toName, from, target.name) == 0) return {Status::changed};
        if (errno != EEXIST) break;
    }
    return {Status::changed, 0, true};
}

}  // namespace klarvesta::fs
