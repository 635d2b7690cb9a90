#pragma once
// Which mounted file system an item lies on. A bind mount of the same disk has the same device
// number as its parent, so the device alone cannot tell a mount point; the kernel's mount id can.
// statx gives it from Linux 5.8 on; before, it is read from /proc/self/fdinfo for a handle.
#include <cstdint>
#include <optional>
#include <string>

namespace klarvesta::fs {

struct MountKey {
    std::uint64_t device = 0;
    std::uint64_t mountId = 0;   // the kernel's mount id; 0 where neither statx nor /proc gives one
    bool hasMountId = false;

    bool operator==(const MountKey&) const = default;
};

// An item's mount key together with its inode and type, from one query of cached attributes.
struct MountedItem {
    MountKey mount;
    std::uint64_t inode = 0;
    std::uint32_t typeBits = 0;  // the S_IFMT bits of its mode
};

// The mount key, inode and type of `name` relative to the folder handle `dirfd` (links are not
// followed); an empty `name` means the handle itself. nullopt when the item cannot be queried.
std::optional<MountedItem> mountedItemAt(int dirfd, const char* name);

// The mount key alone, as mountedItemAt gives it.
std::optional<MountKey> mountKeyAt(int dirfd, const char* name);

// The mount key of the item at `path` (a link at the end is not followed).
std::optional<MountKey> mountKeyOf(const std::string& path);

// The mount id of the open handle `fd` as the kernel's file table gives it (the "mnt_id:" line
// of /proc/self/fdinfo/<fd>), the same id as statx gives; nullopt without /proc.
std::optional<std::uint64_t> mountIdOfHandle(int fd);

// While `ignore` is true, mount keys set aside the mount id that statx gives and take it from
// the handle as on a kernel before Linux 5.8, whose statx has none; lets tests try that way on
// any kernel.
void ignoreStatxMountIds(bool ignore);

// True when `child` lies on another mounted file system than `parent` (a mount point, bind
// mounts included).
inline bool crossesMount(const MountKey& parent, const MountKey& child) {
    if (parent.device != child.device) return true;
    return parent.hasMountId && child.hasMountId && parent.mountId != child.mountId;
}

}  // namespace klarvesta::fs
