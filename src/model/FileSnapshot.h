#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace klarvesta {

// The identity of a file-system item at one moment. Equal snapshots mean the path still
// names the same, unchanged item.
struct FileSnapshot {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    double modified = 0;  // seconds since the Unix epoch

    // The item's own identity (a symbolic link gives nothing, even when its target exists);
    // nothing when the item is missing or unreadable.
    [[nodiscard]] static std::optional<FileSnapshot> capture(const std::string& path);
    // The snapshot of an item already described by lstat (nothing for a link).
    [[nodiscard]] static std::optional<FileSnapshot> of(const fs::ItemInfo& info);

    bool operator==(const FileSnapshot&) const = default;
};

}  // namespace klarvesta
