#pragma once
// Moving items to the Trash the freedesktop.org way: the home trash for items on the home
// trash's file system, else the trash folder at the top of the item's own file system.
// An item is only ever renamed into a trash folder, never copied.
#include <ctime>
#include <optional>
#include <string>

#include "platform/Descriptor.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"

namespace klarvesta::trash {

// Where an item went, or why it could not be moved.
struct TrashOutcome {
    std::optional<Failure> failure;  // absent when the item was moved
    std::string trashedPath;         // the item inside the trash's "files" folder
    std::string infoPath;            // its ".trashinfo" file in the trash's "info" folder
    bool changed = false;            // the item was missing or not the expected one; it stays in place

    bool moved() const { return !failure; }
};

// Moves the file, folder or link at `path` (a link is moved as a link) into the Trash.
// The item is held the way fs::removeItem holds it (RemovalTarget.h): its folder is reached
// without following a link, it must still be `expected` when that is given, and an item that
// is or holds a mount point (by mount identity, or listed at or below it in `mounts`, the run's
// mount table) is refused. The trash is held the same way (TrashFolder), and
// every later step works relative to its handles, so a folder that another user puts in place
// of a trash folder after it was checked is never written to. The ".trashinfo" file is created first (O_EXCL)
// and written completely, then the item is renamed in without replacing anything, while its
// name still names the object held; should another object have been renamed in, it goes back
// at once. A name already used in the trash gets a number ("report.pdf", "report.2.pdf", ...).
// Nothing is left behind when the move fails, except an object that took the item's place
// and could not go back (its place was taken again): it stays in the trash with its info file,
// and the failure (not `changed`) ends with "; the item found in its place is in <path>".
TrashOutcome moveToTrash(const std::string& path, const fs::MountTable& mounts,
                         const std::optional<fs::ItemInfo>& expected = std::nullopt);

// A trash folder held open. The trash folder and its "files" and "info" folders were each
// opened relative to the one above without following a link, created with mode 0700 when
// missing, and checked on their handles: a real folder owned by the user that no other user
// may write to.
struct TrashFolder {
    std::string path;     // where the trash folder was opened
    fs::Descriptor files;  // O_PATH handles
    fs::Descriptor info;
};

// The home trash: <data home>/Trash (userfolders::dataHome()).
std::string homeTrashPath();

// The home trash opened for user `uid`. The folders down to the data home are created when
// missing and may be links (where they lead is the user's own setting); "Trash" and below are
// held as TrashFolder says. Nothing (errno set) when it cannot be had.
std::optional<TrashFolder> openHomeTrash(unsigned uid);

// The trash folder of a file system whose top folder is `topdir`, for user `uid`:
// "<topdir>/.Trash/<uid>" when "<topdir>/.Trash" is a real folder (not a link) with the sticky
// bit and that folder can be held, else "<topdir>/.Trash-<uid>". `topdir` is reached from "/"
// without following a link. Nothing (errno set) when no usable folder can be had.
std::optional<TrashFolder> openVolumeTrash(const std::string& topdir, unsigned uid);

// The path text as a ".trashinfo" file stores it: every byte except ASCII letters, digits,
// "-", "_", ".", "~" and "/" written as "%XX".
std::string percentEncoded(const std::string& path);

// The whole ".trashinfo" text for an item whose original location is `storedPath`.
std::string trashInfoText(const std::string& storedPath, std::time_t deletionTime);

}  // namespace klarvesta::trash
