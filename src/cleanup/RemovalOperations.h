#pragma once
// The file-system operations that carry out a removal: the lock on a target, the Trash move,
// the permanent deletion and the re-creation of an emptied folder. Each answers nothing on
// success, else the failure shown for the item. The platform's own are
// PlatformRemovalOperations (PlatformRemovalOperations.h).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"

namespace klarvesta {

// Held while a finding's item is checked and removed; released when it is destroyed.
struct TargetLock {
    std::shared_ptr<void> holder;    // empty when no lock was taken
    std::optional<Failure> failure;  // why the lock could not be had
    // Finishes, under this lock, what removals stopped half-way left in the target's folder;
    // empty where there is nothing this lock lets be finished.
    std::function<void()> finishLeftovers;
};

class RemovalOperations {
public:
    virtual ~RemovalOperations() = default;

    // Both act on the item at `path` only while it is still `expected` (device, inode, type,
    // modification time); otherwise they touch nothing and answer kChangedSinceScan. `mounts`
    // is the run's mount table: a folder in which it lists a mount point is refused.
    [[nodiscard]] virtual std::optional<Failure> moveToTrash(const std::string& path, const fs::ItemInfo& expected,
                                                             const fs::MountTable& mounts) const = 0;
    [[nodiscard]] virtual std::optional<Failure> removePermanently(const std::string& path,
                                                                   const fs::ItemInfo& expected,
                                                                   const fs::MountTable& mounts) const = 0;
    // Creates the folder with its intermediate folders.
    [[nodiscard]] virtual std::optional<Failure> createFolder(const std::string& path) const = 0;
    // Takes the lock of a target path, waiting a few seconds at most for another cleanup or
    // another program that holds it. A target whose folder is gone gets kChangedSinceScan.
    [[nodiscard]] virtual TargetLock lockTarget(const std::string& path) const = 0;
};

}  // namespace klarvesta
