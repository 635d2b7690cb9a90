/*
 * Builds and tears down a long chain of nested folders only through descriptors relative to the
 * folder above, so no full path is ever passed to the system. The constructor descends, adding
 * files and summing their allocated bytes, and keeps a handle to the deepest folder. The
 * destructor climbs back through ".." from that handle, removing each level's file and folder but
 * leaving the top folder itself.
 */
#include "support/DeepChain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace klarvesta::testing {
namespace {

std::int64_t addFileAt(int folder, std::int64_t size) {
    const int fd = ::openat(folder, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::posix_fallocate(fd, 0, size) != 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("file");
    ::close(fd);
    // st_blocks counts 512-byte units, so this is the allocated size, not the requested 4096 +
    // level.
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

}  // namespace

DeepChain::DeepChain(const std::string& top, int levels, int fileEvery) : levels_(levels) {
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < levels && fd >= 0; ++level) {
        // Each file gets a distinct size; with levels 3 and fileEvery 2, files go into levels 0
        // and 2, of 4096 and 4098 bytes.
        if (level % fileEvery == 0) bytes_ += addFileAt(fd, 4096 + level);
        if (::mkdirat(fd, "d", 0755) != 0) throw std::runtime_error("mkdirat");
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    if (fd < 0) throw std::runtime_error("openat");
    bottom_ = fd;
}

DeepChain::~DeepChain() {
    int fd = bottom_;
    for (int level = 0; level < levels_; ++level) {
        ::unlinkat(fd, "f", 0);
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ::unlinkat(parent, "d", AT_REMOVEDIR);
        fd = parent;
    }
    ::unlinkat(fd, "f", 0);
    ::close(fd);
}

}  // namespace klarvesta::testing
