#include "platform/ItemOnFolderMount.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/Paths.h"

namespace klarvesta::fs {

HeldItem holdItemOnFolderMount(int folderFd, const std::string& name) {
    HeldItem item;
    const std::optional<MountKey> folderMount = mountKeyAt(folderFd, "");
    if (!folderMount) {
        item.error = errno;
        return item;
    }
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
    item.mountPoint = crossesMount(*folderMount, identity->mount);
    return item;
}

ItemLookup itemInfoOnFolderMount(const std::string& path) {
    const std::string item = withoutTrailingSlashes(path);
    if (item == "/" || item.empty()) return {itemInfo(item), false};
    // The folder part is followed as lstat follows it; only the item itself is held.
    const Descriptor folder(::open(paths::parent(item).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return {};
    const HeldItem held = holdItemOnFolderMount(folder.get(), paths::lastComponent(item));
    if (held.mountPoint) return {std::nullopt, true};
    if (!held.held()) return {};
    return {itemInfoAt(held.handle.get(), ""), false};
}

}  // namespace klarvesta::fs
