#pragma once
// Which mounted file system an item lies on. A bind mount of the same disk has the same device
// number as its parent, so the device alone cannot tell a mount point; the kernel's mount id can.
#include <cstdint>
#include <optional>
#include <string>

namespace klarvesta::fs {

struct MountKey {
    std::uint64_t device = 0;
    std::uint64_t mountId = 0;   // the kernel's mount id; 0 where the kernel does not give one
    bool hasMountId = false;

    bool operator==(const MountKey&) const = default;
};

// An item's mount key together with its inode, from one query.
struct MountedItem {
    MountKey mount;
    std::uint64_t inode = 0;
};

// The mount key and inode of `name` relative to the folder handle `dirfd` (links are not
// followed); an empty `name` means the handle itself. nullopt when the item cannot be queried.
std::optional<MountedItem> mountedItemAt(int dirfd, const char* name);

// The mount key alone, as mountedItemAt gives it.
std::optional<MountKey> mountKeyAt(int dirfd, const char* name);

// The mount key of the item at `path` (a link at the end is not followed).
std::optional<MountKey> mountKeyOf(const std::string& path);

// True when `child` lies on another mounted file system than `parent` (a mount point, bind
// mounts included).
inline bool crossesMount(const MountKey& parent, const MountKey& child) {
    if (parent.device != child.device) return true;
    return parent.hasMountId && child.hasMountId && parent.mountId != child.mountId;
}

}  // namespace klarvesta::fs
