#pragma once
// Looking at an item only once it is known to lie on the mounted file system of the folder that
// holds it. Opening an O_PATH handle and asking statx for the mount with AT_STATX_DONT_SYNC take
// nothing from a file system mounted at the item; an fstat or a real open of a mount point asks
// that file system, and one whose server no longer answers (a FUSE or network mount) makes the
// caller wait until the server is gone.
#include <optional>
#include <string>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/MountIdentity.h"

namespace klarvesta::fs {

// An item opened by name in its folder, with its mount and inode from cached attributes.
struct HeldItem {
    Descriptor handle;        // O_PATH handle on the item (a link is held as the link)
    MountedItem identity;     // valid with the handle
    bool mountPoint = false;  // the item lies on another mount than its folder; it was not looked at
    int error = 0;            // errno when the item could not be opened or queried

    // True when the item was opened and lies on its folder's mount.
    bool held() const { return handle.valid() && !mountPoint && error == 0; }
};

// Opens `name` in the folder handle `folderFd` (no link followed) and tells whether it lies on
// the folder's own mount. A mount point (bind mounts included) is never asked for anything.
HeldItem holdItemOnFolderMount(int folderFd, const std::string& name);
// The same, with the folder's mount already known.
HeldItem holdItemOnFolderMount(int folderFd, const MountKey& folderMount, const std::string& name);

// What itemInfo says about an item, asked only once the item was found on its folder's mount;
// `mountPoint` says when it was not asked for that reason.
struct ItemLookup {
    std::optional<ItemInfo> info;  // nothing for a missing item, a mount point or a failure
    bool mountPoint = false;
    // The item's type: that of `info`, or for a mount point that of what is mounted there, from
    // cached attributes; ItemType::other after a failure.
    ItemType type = ItemType::other;
    int error = 0;  // errno when the item could not be held or described
};

// The item at `path`.
ItemLookup itemInfoOnFolderMount(const std::string& path);

// The entry `name` of the folder handle `folderFd`, which lies on `folderMount`: held as
// holdItemOnFolderMount holds it, then described through that handle (fstat), never by name.
// This is how an entry whose listing gave no type is looked at.
ItemLookup itemInfoOnFolderMount(int folderFd, const MountKey& folderMount, const std::string& name);

}  // namespace klarvesta::fs
