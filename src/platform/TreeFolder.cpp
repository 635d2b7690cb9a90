#include "platform/TreeFolder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace klarvesta::fs {
namespace {

// Longest path kept relative to one anchor; well below PATH_MAX.
constexpr std::size_t kMaxAnchoredPath = 1024;

constexpr int kReadFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens a folder below `anchor` for reading. No component may be a link or a mount point, and
// the path may not leave the anchor.
int openBeneath(int anchor, const std::string& path) {
    struct open_how how {};
    how.flags = kReadFolder;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
    return static_cast<int>(::syscall(SYS_openat2, anchor, path.c_str(), &how, sizeof how));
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
