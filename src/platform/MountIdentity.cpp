#include "platform/MountIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace klarvesta::fs {

std::optional<MountedItem> mountedItemAt(int dirfd, const char* name) {
    const bool self = name == nullptr || name[0] == '\0';
    // The device and mount id belong to the mount, so cached attributes do: a network or FUSE
    // file system is not asked for fresh ones, and a hung server cannot hang the caller.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC | (self ? AT_EMPTY_PATH : 0);
    struct statx sx {};
    if (::statx(dirfd, self ? "" : name, flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0)
        return std::nullopt;
    MountedItem item;
    item.mount.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    item.mount.hasMountId = (sx.stx_mask & STATX_MNT_ID) != 0;
    item.mount.mountId = item.mount.hasMountId ? sx.stx_mnt_id : 0;
    item.inode = sx.stx_ino;
    return item;
}

std::optional<MountKey> mountKeyAt(int dirfd, const char* name) {
    const std::optional<MountedItem> item = mountedItemAt(dirfd, name);
    if (!item) return std::nullopt;
    return item->mount;
}

std::optional<MountKey> mountKeyOf(const std::string& path) { return mountKeyAt(AT_FDCWD, path.c_str()); }

}  // namespace klarvesta::fs
