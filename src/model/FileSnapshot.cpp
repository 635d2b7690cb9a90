/*
 * Captures the device, inode and modification time of an item's own entry, refusing symbolic
 * links, so a later comparison can tell whether the path still names the same unchanged item.
 */
#include "model/FileSnapshot.h"

#include "platform/FileSystem.h"

namespace klarvesta {

std::optional<FileSnapshot> FileSnapshot::capture(const std::string& path) {
    auto info = fs::itemInfo(path);
    if (!info) return std::nullopt;
    return of(*info);
}

std::optional<FileSnapshot> FileSnapshot::of(const fs::ItemInfo& info) {
    if (info.type == fs::ItemType::symlink) return std::nullopt;
    return FileSnapshot{info.device, info.inode, info.modified};
}

}  // namespace klarvesta
