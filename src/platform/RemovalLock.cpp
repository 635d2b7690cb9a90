#include "platform/RemovalLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"

namespace klarvesta::fs {
namespace {

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The lock folder, created when missing; it must be a real folder of this user.
bool ensureLockFolder(const std::string& folder) {
    if (!createDirectories(paths::parent(folder))) return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    auto info = itemInfo(folder);
    if (!info || info->type != ItemType::directory || info->owner != ::getuid()) {
        errno = EPERM;
        return false;
    }
    return true;
}

}  // namespace

std::string RemovalLock::lockFileFor(const std::string& path) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(fnv1a(path)));
    return paths::append(userfolders::lockFolder(), name);
}

Result<RemovalLock> RemovalLock::acquire(const std::string& path) {
    const std::string file = lockFileFor(path);
    auto fail = [&](int code) { return Failure{"Could not lock " + path + " for removal: " + std::strerror(code)}; };
    if (!ensureLockFolder(paths::parent(file))) return fail(errno);
    Descriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return fail(errno);
    if (!S_ISREG(st.st_mode)) return fail(EINVAL);
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return fail(errno);
    }
    return RemovalLock(std::move(fd));
}

}  // namespace klarvesta::fs
