#include "platform/TreeFolder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/MountIdentity.h"

namespace klarvesta::fs {
namespace {

// Longest path kept relative to one anchor; well below PATH_MAX.
constexpr std::size_t kMaxAnchoredPath = 1024;

constexpr int kReadFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Set once the kernel refused openat2 (before Linux 5.6, or in a sandbox that filters it);
// from then on folders are opened a component at a time.
std::atomic<bool> openat2Refused{false};

int refuseCrossing() {
    errno = EXDEV;
    return -1;
}

// The same rules as openBeneath without openat2: each component of `path` (names from
// listings, so never "..") is opened relative to the one before without following a link, and
// must lie on the anchor's mount, asked before it is opened and checked again after.
int openComponentwise(int anchor, const std::string& path) {
    const std::optional<MountKey> anchorMount = mountKeyAt(anchor, "");
    if (!anchorMount) return -1;
    Descriptor current(::openat(anchor, ".", kReadFolder));
    for (std::size_t start = 0; current.valid() && start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        const std::optional<MountKey> before = mountKeyAt(current.get(), name.c_str());
        if (!before) return -1;
        if (crossesMount(*anchorMount, *before)) return refuseCrossing();
        Descriptor next(::openat(current.get(), name.c_str(), kReadFolder));
        if (next.valid()) {
            const std::optional<MountKey> after = mountKeyAt(next.get(), "");
            if (!after || crossesMount(*anchorMount, *after)) return refuseCrossing();
        }
        current = std::move(next);
    }
    return current.release();  // -1, errno set, when a component could not be opened
}

// Opens a folder below `anchor` for reading. No component may be a link or a mount point, and
// the path may not leave the anchor.
int openBeneath(int anchor, const std::string& path) {
    if (!openat2Refused.load(std::memory_order_relaxed)) {
        struct open_how how {};
        how.flags = kReadFolder;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
        const int fd = static_cast<int>(::syscall(SYS_openat2, anchor, path.c_str(), &how, sizeof how));
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
        openat2Refused.store(true, std::memory_order_relaxed);
    }
    return openComponentwise(anchor, path);
}

}  // namespace

std::optional<PendingFolder> openTreeRoot(const std::string& path) {
    const int fd = ::open(path.c_str(), kReadFolder);
    if (fd < 0) return std::nullopt;
    return PendingFolder{std::make_shared<const FolderAnchor>(fd), "."};
}

TreeFolder::TreeFolder(PendingFolder folder)
    : folder_(std::move(folder)), fd_(openBeneath(folder_.anchor->fd(), folder_.path)) {
    if (!fd_.valid()) error_ = errno;
}

std::optional<PendingFolder> TreeFolder::subfolder(const char* name) {
    const std::string& parent = folder_.path;
    if (parent == ".") return PendingFolder{folder_.anchor, name};
    if (parent.size() + 1 + std::strlen(name) <= kMaxAnchoredPath)
        return PendingFolder{folder_.anchor, parent + "/" + name};
    if (!near_) {
        const int fd = ::openat(fd_.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        near_ = std::make_shared<const FolderAnchor>(fd);
    }
    return PendingFolder{near_, name};
}

}  // namespace klarvesta::fs
