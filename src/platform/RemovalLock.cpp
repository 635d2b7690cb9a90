#include "platform/RemovalLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/FolderHandles.h"
#include "platform/Paths.h"

namespace klarvesta::fs {
namespace {

constexpr std::chrono::milliseconds kPollInterval{25};

// Why no lock can be had when no folder on the item's path may be read.
constexpr const char* kNoReadableFolder =
    "neither its folder nor any folder above it may be read by this user, and a lock can only be taken on a "
    "folder opened for reading";

// The folder at `folder`, reached without following a link, opened so that it can be locked;
// invalid with errno set (EACCES when this user may not read it).
Descriptor openForLocking(const std::string& folder) {
    Descriptor handle = openFolderWithoutLinks(folder);
    if (!handle.valid()) return handle;
    return Descriptor(::openat(handle.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The folder to lock for an item in `itemFolder`: that folder, or when this user may not read
// it, the nearest folder above that it may read. Invalid with errno set when none can be had.
struct LockPlace {
    Descriptor folder;
    std::string path;
};
LockPlace placeForLock(const std::string& itemFolder) {
    std::string path = itemFolder;
    while (true) {
        Descriptor folder = openForLocking(path);
        if (folder.valid() || errno != EACCES || path == "/") return {std::move(folder), path};
        path = paths::parent(path);
    }
}

}  // namespace

int lockExclusivelyWithin(int fd, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return errno;
        std::this_thread::sleep_for(kPollInterval);
    }
    return 0;
}

RemovalLock::Attempt RemovalLock::acquire(const std::string& path) {
    const std::string prefix = "Could not lock " + path + " for removal: ";
    const std::string itemFolder = paths::parent(paths::standardize(path));
    LockPlace place = placeForLock(itemFolder);
    if (!place.folder.valid()) {
        const int error = errno;
        if (error == EACCES) return {std::nullopt, Failure{prefix + kNoReadableFolder + "."}};
        return {std::nullopt, Failure{prefix + std::strerror(error)},
                error == ENOENT || error == ENOTDIR || error == ELOOP};
    }
    if (const int error = lockExclusivelyWithin(place.folder.get(), kWaitLimit); error != 0) {
        if (error != EWOULDBLOCK) return {std::nullopt, Failure{prefix + std::strerror(error)}};
        return {std::nullopt,
                Failure{prefix + "another cleanup or another program holds a lock on " + place.path + "."}};
    }
    const bool onItemFolder = place.path == itemFolder;
    return {RemovalLock(std::move(place.folder), std::move(place.path), onItemFolder), std::nullopt};
}

}  // namespace klarvesta::fs
