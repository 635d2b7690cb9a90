#include "platform/ItemOnFolderMount.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "platform/Paths.h"

namespace klarvesta::fs {
namespace {

ItemLookup failed(int error) {
    ItemLookup lookup;
    lookup.error = error;
    return lookup;
}

// An item described by `info`, errno telling why when it is missing.
ItemLookup described(std::optional<ItemInfo> info) {
    if (!info) return failed(errno);
    ItemLookup lookup;
    lookup.type = info->type;
    lookup.info = std::move(info);
    return lookup;
}

// What a held item is: a mount point by its cached type alone, an item of the folder's mount
// by an fstat of its handle.
ItemLookup describe(const HeldItem& held) {
    if (held.mountPoint) {
        ItemLookup lookup;
        lookup.mountPoint = true;
        lookup.type = itemTypeOfMode(held.identity.typeBits);
        return lookup;
    }
    if (!held.held()) return failed(held.error);
    return described(itemInfoAt(held.handle.get(), ""));
}

}  // namespace

HeldItem holdItemOnFolderMount(int folderFd, const std::string& name) {
    const std::optional<MountKey> folderMount = mountKeyAt(folderFd, "");
    if (!folderMount) {
        HeldItem item;
        item.error = errno;
        return item;
    }
    return holdItemOnFolderMount(folderFd, *folderMount, name);
}

HeldItem holdItemOnFolderMount(int folderFd, const MountKey& folderMount, const std::string& name) {
    HeldItem item;
    item.handle = Descriptor(::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!item.handle.valid()) {
        item.error = errno;
        return item;
    }
    const std::optional<MountedItem> identity = mountedItemAt(item.handle.get(), "");
    if (!identity) {
        item.error = errno;
        return item;
    }
    item.identity = *identity;
    item.mountPoint = crossesMount(folderMount, identity->mount);
    return item;
}

ItemLookup itemInfoOnFolderMount(const std::string& path) {
    const std::string item = withoutTrailingSlashes(path);
    if (item == "/" || item.empty()) return described(itemInfo(item));
    // The folder part is followed as lstat follows it; only the item itself is held.
    const Descriptor folder(::open(paths::parent(item).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return failed(errno);
    return describe(holdItemOnFolderMount(folder.get(), paths::lastComponent(item)));
}

ItemLookup itemInfoOnFolderMount(int folderFd, const MountKey& folderMount, const std::string& name) {
    return describe(holdItemOnFolderMount(folderFd, folderMount, name));
}

}  // namespace klarvesta::fs
