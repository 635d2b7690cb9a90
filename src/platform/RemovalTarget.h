#pragma once
// The item that a removal or a Trash move works on, held through handles: its parent folder
// reached from "/" without following a link, and the item itself opened by name relative to
// that folder. Both removal methods check it the same way before they change anything.
#include <optional>
#include <string>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"

namespace klarvesta::fs {

struct RemovalTarget {
    std::string path;    // absolute, standardized
    std::string name;    // last component
    Descriptor parent;   // O_PATH handle on the folder holding the item
    Descriptor item;     // O_PATH handle on the item itself (a link is held as the link)
    ItemInfo info;       // fstat of `item`
};

// The target, or why it could not be had.
struct TargetOpening {
    std::optional<RemovalTarget> target;
    std::string reason;    // why there is no target ("No such file or directory" ...)
    bool changed = false;  // the item is missing or is not the expected one
};

// Opens the target at `path`. Refuses "/", a path with a link in a folder component, an item
// that differs from `expected` (device, inode, type or modification time; a missing item too),
// an item that is a mount point of another file system (bind mounts included; found without
// asking that file system anything) and a folder in which `mounts`, the run's mount table,
// lists a mount point (or that cannot be told, the table being incomplete).
TargetOpening openRemovalTarget(const std::string& path, const MountTable& mounts,
                                const std::optional<ItemInfo>& expected);

struct TargetMove {
    enum class Status { moved, changed, failed };
    Status status = Status::failed;
    int error = 0;                       // errno of a failure
    bool strandedAtDestination = false;  // `changed`, with another object left at the destination
};

// The name `name` in the folder handle `folder` still names `object` (same device and inode),
// asked of cached attributes: a file system mounted on the name meanwhile is not asked, and
// its root is another object anyway.
bool namesObject(int folder, const std::string& name, const ItemInfo& object);

// Renames the target's name into `toFolder` as `toName` (never replacing anything), only while
// the name still names the target, and then makes sure that the target is what moved. The
// name can change hands in the instant between that test and the rename; should another
// object have moved, it is put back under the target's name (exchanged with whatever holds
// the name by then, which is the target itself when the swap was undone meanwhile, and then
// counts as moved). Only when a third object took the name meanwhile does an object stay at the
// destination (`strandedAtDestination`).
TargetMove moveTarget(const RemovalTarget& target, int toFolder, const std::string& toName);

// The reason given for an item that is or holds a mount point.
inline constexpr const char* kMountPointReason = "another file system is mounted at or inside it";
// The reason given for an item that is no longer the one that was checked.
inline constexpr const char* kChangedReason = "it changed since it was checked";
// What follows kChangedReason when an object that took the item's place could not go back:
// where that object is now.
inline constexpr const char* kFoundInItsPlace = "; the item found in its place is in ";

}  // namespace klarvesta::fs
