#pragma once
// A private folder next to a removal target, that the target is moved into before anything of
// it is removed. Inside it only this user can change names by path, so whatever is unlinked
// there by name is the object that was checked, even when other users may write to the
// target's folder. (A process that opened a folder inside the target beforehand can still
// rename through that handle, but only what it could remove itself.)
// While this object holds the folder it holds an flock on it, and before anything is moved in,
// the folder's identity and path are added to this user's removal records (RemovalRecords.h).
// Should the process die half-way, the item is left, whole or in part, in a folder whose name
// says what it holds (".klarvesta-removing-<name>-<random>"), beside the place it came from;
// its record lets the next removal in that folder finish it (RemovalLeftovers.h). The record is
// forgotten once the folder is removed, and as soon as an object that is not the item is left
// in it: what is reported as kept there is never finished.
#include <optional>
#include <string>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/RemovalRecords.h"
#include "platform/RemovalTarget.h"

namespace klarvesta::fs {

class RemovalStaging {
public:
    enum class Take {
        moved,     // the target is in the staging folder under its own name
        changed,   // the name was gone, or another object held it and went back where it was
        stranded,  // another object held the name and could not go back (its place was taken again)
        failed,    // nothing moved; errno of the rename in `error()`
    };

    // Makes the staging folder for `target` in the target's own folder (so that moving the
    // target in is a rename on the same file system), mode 0700, owned by this user, locked and
    // recorded (a folder that cannot be recorded serves all the same, only it is never finished
    // by a later removal should this one stop). Invalid,
    // with `error()` set, when it cannot be made (a folder this user may not write to, say),
    // when the target's folder lets nothing be removed from it (append-only or immutable; then
    // nothing is made), or when chmod cannot make the folder made private (a file system
    // without per-user modes, whatever owner it shows); that folder is removed again at once.
    explicit RemovalStaging(const RemovalTarget& target);
    RemovalStaging(const RemovalStaging&) = delete;
    RemovalStaging& operator=(const RemovalStaging&) = delete;

    bool valid() const { return folder_.valid(); }
    int fd() const { return folder_.get(); }
    const std::string& path() const { return path_; }
    int error() const { return error_; }

    // Why no staging folder can serve although the item could be removed, if that is why.
    enum class Hindrance {
        none,             // no staging folder, for another reason; or there is one
        noPerUserModes,   // chmod could not make the folder made private (refused, or not kept)
        fileSystemLimit,  // no room for one more folder (ENOSPC, EDQUOT, EMLINK), or the target
                          // cannot be renamed into it (EXDEV, a folder of an overlay's lower layer)
    };
    Hindrance hindrance() const;

    // Empty, or why a staging folder made by this object is still there (it could not be
    // removed), in words that name it.
    const std::string& leftover() const { return leftover_; }

    // Moves the target in under its own name with moveTarget: never replacing anything, and
    // checked through the staging folder's handle; another object that arrived instead (its
    // name changed hands meanwhile) goes back where it was. One that cannot go back stays
    // (`stranded`), and the folder's record is forgotten.
    Take take();

    // Renames the staged item back to its place, never replacing anything; false (errno set)
    // when the place is taken or the item is gone.
    bool putBack();

    // Removes the staging folder, which must be empty by now, while its name still names it, and
    // forgets its record; false, with `leftover()` saying why, when it is still there (then its
    // record stays, and a later removal in that folder finishes it).
    bool remove();

    // The staging folder's name for an item called `itemName` (at most NAME_MAX bytes; a long
    // item name is shortened, never in the middle of a UTF-8 sequence).
    static std::string nameFor(const std::string& itemName);

private:
    bool makeFolder();
    void recordFolder();
    void forgetFolder();
    void removeFolder(int parent, const ItemInfo& made);

    const RemovalTarget& target_;
    std::string name_;
    std::string path_;
    Descriptor folder_;
    ItemInfo info_;
    int error_ = 0;
    bool noPerUserModes_ = false;
    std::string leftover_;
    std::optional<StagingRecord> record_;  // while this user's removal records list the folder
};

}  // namespace klarvesta::fs
