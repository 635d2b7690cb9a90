#pragma once
// The file-system operations that carry out a removal: the lock on a target, the Trash move,
// the permanent deletion and the re-creation of an emptied folder. Each answers nothing on
// success, else the failure message shown for the item.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSystem.h"

namespace klarvesta {

// Held while a finding is checked and removed; released when it is destroyed.
struct TargetLock {
    std::shared_ptr<void> holder;         // empty when no lock was taken
    std::optional<std::string> failure;  // why the lock could not be had
};

struct RemovalOperations {
    // Both act on the item at `path` only while it is still `expected` (device, inode, type,
    // modification time); otherwise they touch nothing and answer kChangedSinceScan.
    using Removal = std::function<std::optional<std::string>(const std::string& path, const fs::ItemInfo& expected)>;

    Removal moveToTrash;
    Removal removePermanently;
    // Creates the folder with its intermediate folders.
    std::function<std::optional<std::string>(const std::string& path)> createFolder;
    // Takes the lock of a target path, waiting for another cleanup that holds it. Without this
    // operation no lock is taken.
    std::function<TargetLock(const std::string& path)> lockTarget;

    // The platform's per-path lock, handle-based Trash move and deletion, and folder creation
    // that follows no link.
    static RemovalOperations platform();
};

}  // namespace klarvesta
