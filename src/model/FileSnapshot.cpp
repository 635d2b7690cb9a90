#include "model/FileSnapshot.h"

#include "platform/FileSystem.h"

namespace klarvesta {

std::optional<FileSnapshot> FileSnapshot::capture(const std::string& path) {
    auto info = fs::itemInfo(path);
    if (!info || info->type == fs::ItemType::symlink) return std::nullopt;
    return FileSnapshot{info->device, info->inode, info->modified};
}

}  // namespace klarvesta
