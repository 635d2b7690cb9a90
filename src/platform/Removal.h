#pragma once
// Permanent deletion that never follows a symbolic link and never leaves the item it was
// asked to delete.
#include <optional>
#include <string>

#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"

namespace klarvesta::fs {

struct RemovalOutcome {
    std::optional<Failure> failure;  // absent when the item was removed
    bool changed = false;            // the item was missing or not the expected one; nothing was touched

    bool removed() const { return !failure; }
};

// Deletes the file, link or whole folder tree at `path`.
// - The folder holding it is reached from "/" one component at a time without following a
//   link, and the item is opened by name relative to that folder; everything else works
//   relative to folder handles, never by path.
// - When `expected` is given, the item must still be that object, unchanged (device, inode,
//   type, modification time), or nothing is touched and the outcome is `changed`.
// - An item that is or holds a mount point of another file system (bind mounts included, or
//   listed in `mounts`, the run's mount table) is refused before anything is deleted, and the
//   walk never enters one that appears later; none is ever asked anything, so a file system
//   that does not answer cannot hold the removal.
// - A symbolic link inside the tree is removed as a link; its target is never touched.
// - Before anything of it is removed, the item is moved into a private staging folder made
//   beside it (RemovalStaging.h) and must arrive there as the object checked; another object
//   that arrived instead goes back where it was and the outcome is `changed`. Emptying and
//   unlinking happen inside that folder, where no other user can change a name. When no
//   staging folder can be made (a folder this user may not write to), nothing is touched.
// - A folder opened while emptying must lie on the item's own mount, asked before it is opened
//   and checked again, by mount identity, on its handle.
// - At most a fixed number of folders is held open whatever the depth: a deeper folder's
//   parent is opened again through ".." and must have the device and inode it had.
// - After a failure, what is left of the item goes back to its place; should that place be
//   taken, it stays in the staging folder, which the failure names.
// Returns the first failure (what was removed before it stays removed).
RemovalOutcome removeItem(const std::string& path, const MountTable& mounts,
                          const std::optional<ItemInfo>& expected = std::nullopt);

}  // namespace klarvesta::fs
