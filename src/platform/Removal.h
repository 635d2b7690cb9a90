#pragma once
// Permanent deletion that never follows a symbolic link and never leaves the item it was
// asked to delete.
#include <optional>
#include <string>

#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"

namespace klarvesta::fs {

struct RemovalTarget;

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
//   beside it (RemovalStaging.h), locked and recorded in this user's removal records, and must
//   arrive there as the object checked; another object that arrived instead goes back where it
//   was and the outcome is `changed` (one that cannot go back stays in the staging folder, which
//   the failure names, and its record is forgotten so that nothing ever finishes it). Emptying
//   and unlinking happen inside that folder, where no other user can change a name. When no
//   staging folder can be made (a folder this user may not write to, or one that lets nothing
//   be removed from it), nothing is touched.
// - Where the file system rules a staging folder out although the item could be removed, the
//   item is removed in place: on a file system without per-user modes (chmod has no effect on
//   the folder made, whatever owner it shows; no other user to keep out), and, where there is no
//   room for one more folder or the item cannot be renamed into it (an overlay's lower layer),
//   in a folder where no other user can rename entries (this user's and writable by nobody
//   else, or sticky, this user's or root's, with the item this user's). It is emptied through
//   its own handle the same way, then removed from its folder's handle while its name still
//   names it. A file or link is unlinked by its own name where no other user can rename
//   entries, which needs no new entry, so a full disk does not stop it; elsewhere it is first
//   renamed to a fresh name beside it, which only the object checked can take, and an object
//   that took its place and could not go back stays under that name, which the failure gives.
// - A folder opened while emptying must lie on the item's own mount, asked before it is opened
//   and checked again, by mount identity, on its handle.
// - At most a fixed number of folders is held open whatever the depth: a deeper folder's
//   parent is opened again through ".." and must have the device and inode it had.
// - After a failure, what is left of the item goes back to its place and the staging folder is
//   removed; should that place be taken, the item stays in the staging folder, which the
//   failure names. A staging folder that cannot be removed is named in the failure too. Either
//   stays recorded, and the next removal in that folder finishes it (RemovalLeftovers.h), as it
//   finishes what a removal that was killed left.
// Returns the first failure (what was removed before it stays removed).
RemovalOutcome removeItem(const std::string& path, const MountTable& mounts,
                          const std::optional<ItemInfo>& expected = std::nullopt);

// Empties the folder `target` holds as removeItem empties an item, and leaves the folder
// itself: links are removed as links, and no folder on another mount is entered. Returns the
// first failure (what was removed before it stays removed).
std::optional<Failure> emptyFolder(const RemovalTarget& target);

// Empties the folder `target` holds as emptyFolder does, then removes it from its folder's
// handle while its name still names it (only an empty folder can be removed, so one swapped in
// at the last instant stays). Returns the first failure.
std::optional<Failure> removeFolderInPlace(const RemovalTarget& target);

}  // namespace klarvesta::fs
