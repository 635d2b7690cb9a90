#pragma once
// A lock per removal target, shared by every process of the user: two cleanups of the same
// path take turns, so the second checks the item only after the first has finished with it.
#include <string>

#include "platform/Descriptor.h"
#include "platform/Failure.h"

namespace klarvesta::fs {

class RemovalLock {
public:
    // Waits until no other holder has the lock of `path` and takes it. The lock is an exclusive
    // flock on "<lock folder>/<hash of the path>.lock" (userfolders::lockFolder(), created
    // private to the user); two paths of the same hash only wait for each other. The failure
    // says why when the lock file cannot be had.
    static Result<RemovalLock> acquire(const std::string& path);

    // The lock file of `path` (a 64-bit FNV-1a hash of the path bytes, in hexadecimal).
    static std::string lockFileFor(const std::string& path);

private:
    explicit RemovalLock(Descriptor fd) : fd_(std::move(fd)) {}
    Descriptor fd_;  // the lock is released when this closes
};

}  // namespace klarvesta::fs
