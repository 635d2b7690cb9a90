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

// The folder at `folder`, reached without following a link, opened so that it can be locked.
Descriptor openForLocking(const std::string& folder) {
    Descriptor handle = openFolderWithoutLinks(folder);
    if (!handle.valid()) return handle;
    return Descriptor(::openat(handle.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

RemovalLock::Attempt RemovalLock::acquire(const std::string& path) {
    const std::string prefix = "Could not lock " + path + " for removal: ";
    Descriptor folder = openForLocking(paths::parent(paths::standardize(path)));
    if (!folder.valid()) {
        const int error = errno;
        return {std::nullopt, Failure{prefix + std::strerror(error)},
                error == ENOENT || error == ENOTDIR || error == ELOOP};
    }
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return {std::nullopt, Failure{prefix + std::strerror(errno)}};
        if (std::chrono::steady_clock::now() >= deadline)
            return {std::nullopt, Failure{prefix + "another cleanup is removing it."}};
        std::this_thread::sleep_for(kPollInterval);
    }
    return {RemovalLock(std::move(folder)), std::nullopt};
}

}  // namespace klarvesta::fs
