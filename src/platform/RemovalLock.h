#pragma once
// A lock per removal target, taken on the folder that holds it: every cleanup that removes
// from that folder, of this user or any other, in this session or another, takes turns, so
// the second one checks the item only after the first has finished with it. It needs no file,
// no folder and no environment variable, and leaves nothing behind.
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
    // time without following a link and opened for reading (flock needs more than an O_PATH
    // handle). Waits at most kWaitLimit for another holder, polling, then fails with
    // "Could not lock <path> for removal: another cleanup is removing it."
    static Attempt acquire(const std::string& path);

private:
    explicit RemovalLock(Descriptor folder) : folder_(std::move(folder)) {}
    Descriptor folder_;  // the lock is released when this closes
};

struct RemovalLock::Attempt {
    std::optional<RemovalLock> lock;  // present when taken
    std::optional<Failure> failure;   // why it was not
    bool folderMissing = false;       // the folder holding the item is gone or not reachable
};

}  // namespace klarvesta::fs
