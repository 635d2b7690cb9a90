#include "platform/MountIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/Descriptor.h"

namespace klarvesta::fs {
namespace {

std::atomic<bool> statxMountIdsIgnored{false};

// The field of /proc/self/fdinfo/<fd> that names the mount.
constexpr std::string_view kMountIdField = "mnt_id:";
constexpr std::size_t kFdinfoBytes = 4096;

// The item at `name` relative to `dirfd` as statx gives it from cached attributes; the mount id
// only where statx gives one.
std::optional<MountedItem> statxItem(int dirfd, const char* name, bool self) {
    // The device and mount id belong to the mount, so cached attributes do: a network or FUSE
    // file system is not asked for fresh ones, and a hung server cannot hang the caller.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC | (self ? AT_EMPTY_PATH : 0);
    struct statx sx {};
    if (::statx(dirfd, self ? "" : name, flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0)
        return std::nullopt;
    MountedItem item;
    item.mount.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    item.mount.hasMountId = (sx.stx_mask & STATX_MNT_ID) != 0 && !statxMountIdsIgnored.load(std::memory_order_relaxed);
    item.mount.mountId = item.mount.hasMountId ? sx.stx_mnt_id : 0;
    item.inode = sx.stx_ino;
    item.typeBits = sx.stx_mode & S_IFMT;
    return item;
}

// The number of the "mnt_id:" line of an fdinfo text ("mnt_id:\t42").
std::optional<std::uint64_t> mountIdField(std::string_view text) {
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        if (line.substr(0, kMountIdField.size()) != kMountIdField) continue;
        line.remove_prefix(kMountIdField.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        std::uint64_t id = 0;
        const auto [end, result] = std::from_chars(line.data(), line.data() + line.size(), id);
        if (result != std::errc() || end != line.data() + line.size()) return std::nullopt;
        return id;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> mountIdOfHandle(int fd) {
    const std::string path = "/proc/self/fdinfo/" + std::to_string(fd);
    const Descriptor info(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!info.valid()) return std::nullopt;
    // The mount id is among the first lines, which the first read gives.
    char buffer[kFdinfoBytes];
    ssize_t n = 0;
    do n = ::read(info.get(), buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return std::nullopt;
    return mountIdField(std::string_view(buffer, static_cast<std::size_t>(n)));
}

void ignoreStatxMountIds(bool ignore) { statxMountIdsIgnored.store(ignore, std::memory_order_relaxed); }

std::optional<MountedItem> mountedItemAt(int dirfd, const char* name) {
    const bool self = name == nullptr || name[0] == '\0';
    std::optional<MountedItem> item = statxItem(dirfd, name, self);
    if (!item || item->mount.hasMountId) return item;
    // Before Linux 5.8 statx gives no mount id, but the kernel's file table does, for an open
    // handle. The item is held (O_PATH, which asks nothing of a file system mounted there) and
    // asked again as a whole, so that every answer is about the same object.
    if (!self) {
        const Descriptor handle(::openat(dirfd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!handle.valid()) return std::nullopt;
        return mountedItemAt(handle.get(), "");
    }
    if (const std::optional<std::uint64_t> id = mountIdOfHandle(dirfd)) {
        item->mount.mountId = *id;
        item->mount.hasMountId = true;
    }
    return item;
}

std::optional<MountKey> mountKeyAt(int dirfd, const char* name) {
    const std::optional<MountedItem> item = mountedItemAt(dirfd, name);
    if (!item) return std::nullopt;
    return item->mount;
}

std::optional<MountKey> mountKeyOf(const std::string& path) { return mountKeyAt(AT_FDCWD, path.c_str()); }

}  // namespace klarvesta::fs
