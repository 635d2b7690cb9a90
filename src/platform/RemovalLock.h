#pragma once
// A lock per removal target, taken on the folder that holds it: every cleanup that removes
// from that folder, of this user or any other, in this session or another, takes turns, so
// the second one checks the item only after the first has finished with it. It needs no file,
// no folder and no environment variable, and leaves nothing behind.
// Which folder is locked depends on whether this user may read the item's folder at that
// moment (below), so two cleanups in one folder may hold different locks. What a removal keeps
// in its private staging folder is safe all the same: each removal holds an flock on its own
// staging folder while it uses it (RemovalStaging.h), and finishing what stopped removals left
// skips a staging folder whose flock it cannot take at once (RemovalLeftovers.h).
#include <chrono>
#include <optional>
#include <string>

#include "platform/Descriptor.h"
#include "platform/Failure.h"

namespace klarvesta::fs {

class RemovalLock {
public:
    // How long acquire() waits for another holder before it gives up.
    static constexpr std::chrono::milliseconds kWaitLimit{3000};

    struct Attempt;  // below

    // An exclusive flock on the folder holding `path`, reached from "/" one component at a
    // time without following a link and opened for reading: flock needs more than an O_PATH
    // handle, and a folder cannot be opened for writing only. A folder this user may write to
    // but not read (mode 0311) cannot be locked so; the lock is then taken on the nearest
    // folder above it that this user can read, which every cleanup of this user in that folder
    // chooses alike. Any process that can read the locked folder can hold its flock: acquire()
    // waits at most kWaitLimit for another holder, polling, then fails with
    // "Could not lock <path> for removal: another cleanup or another program holds a lock on
    // <locked folder>."
    static Attempt acquire(const std::string& path);

    // The folder the lock is on, opened for reading, and where it is.
    int folder() const { return folder_.get(); }
    const std::string& folderPath() const { return folderPath_; }
    // The lock is on the folder holding the item itself, not on one above it.
    bool onItemFolder() const { return onItemFolder_; }

private:
    RemovalLock(Descriptor folder, std::string folderPath, bool onItemFolder)
        : folder_(std::move(folder)), folderPath_(std::move(folderPath)), onItemFolder_(onItemFolder) {}
    Descriptor folder_;  // the lock is released when this closes
    std::string folderPath_;
    bool onItemFolder_ = true;
};

struct RemovalLock::Attempt {
    std::optional<RemovalLock> lock;  // present when taken
    std::optional<Failure> failure;   // why it was not
    bool folderMissing = false;       // the folder holding the item is gone or not reachable
};

// Takes an exclusive flock on `fd`, polling while another holds it, for at most `limit`;
// 0, or the errno (EWOULDBLOCK when it is still held).
int lockExclusivelyWithin(int fd, std::chrono::milliseconds limit);

}  // namespace klarvesta::fs
