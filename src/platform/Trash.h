#pragma once
// Moving items to the Trash the freedesktop.org way: the home trash for items on the home
// trash's file system, else the trash folder at the top of the item's own file system.
// An item is only ever renamed into a trash folder, never copied.
#include <ctime>
#include <optional>
#include <string>

#include "platform/Failure.h"
#include "platform/FileSystem.h"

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
// is or holds a mount point is refused. The ".trashinfo" file is created first (O_EXCL) and
// written completely, then the item is renamed in, relative to the two folder handles and
// without replacing anything, while its name still names the object held; should another
// object have been renamed in, it goes back at once. A name already used in the trash gets a
// number ("report.pdf", "report.2.pdf", ...). Nothing is left behind when the move fails.
TrashOutcome moveToTrash(const std::string& path, const std::optional<fs::ItemInfo>& expected = std::nullopt);

// The home trash: <data home>/Trash (userfolders::dataHome()).
std::string homeTrashPath();

// The trash folder of a file system whose top folder is `topdir`, for user `uid`, created
// when missing: "<topdir>/.Trash/<uid>" when "<topdir>/.Trash" is a real folder (not a
// link) with the sticky bit, else "<topdir>/.Trash-<uid>". A folder that exists must be a
// real folder owned by `uid`. Nothing when no usable folder can be had.
std::optional<std::string> volumeTrashPath(const std::string& topdir, unsigned uid);

// The path text as a ".trashinfo" file stores it: every byte except ASCII letters, digits,
// "-", "_", ".", "~" and "/" written as "%XX".
std::string percentEncoded(const std::string& path);

// The whole ".trashinfo" text for an item whose original location is `storedPath`.
std::string trashInfoText(const std::string& storedPath, std::time_t deletionTime);

}  // namespace klarvesta::trash
