#include "platform/FolderMeasure.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace klarvesta::fs {
namespace {

// Longest path kept relative to one anchor; well below PATH_MAX.
constexpr std::size_t kMaxAnchoredPath = 1024;
// Bytes of folder entries read per system call.
constexpr std::size_t kListingBuffer = 32 * 1024;

std::int64_t blockBytes(const struct stat& st) { return static_cast<std::int64_t>(st.st_blocks) * 512; }

// Opens a folder below `anchor` for listing. No component may be a link or a mount point, and
// the path may not leave the anchor, so a folder swapped for a link or a mount after it was
// listed is never entered.
int openBeneath(int anchor, const std::string& path) {
    struct open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
    return static_cast<int>(::syscall(SYS_openat2, anchor, path.c_str(), &how, sizeof how));
}

// One listing: the open folder, the pending folder it came from, and the anchor for subfolders
// whose paths would grow too long (made on first need).
class FolderListing {
public:
    FolderListing(int fd, const PendingFolder& folder, const MountKey& treeMount, Tally& tally,
                  std::vector<PendingFolder>& subfolders)
        : fd_(fd), folder_(folder), treeMount_(treeMount), tally_(tally), subfolders_(subfolders) {}

    // Reads the folder's entries straight from the kernel, a buffer at a time.
    void run() {
        alignas(struct dirent64) char buffer[kListingBuffer];
        for (;;) {
            const ssize_t filled = ::getdents64(fd_, buffer, sizeof buffer);
            if (filled <= 0) {
                if (filled < 0) tally_.isComplete = false;
                return;
            }
            for (ssize_t at = 0; at < filled;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                visit(entry->d_name, entry->d_type);
                at += entry->d_reclen;
            }
        }
    }

private:
    void visit(const char* name, unsigned char type) {
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
        switch (type) {
            case DT_REG:
            case DT_UNKNOWN: inspect(name); break;
            case DT_DIR: addSubfolder(name); break;
            default: break;  // links, FIFOs, sockets, devices add nothing
        }
    }

    // A regular file, or an entry whose type the listing did not give: its own lstat decides.
    void inspect(const char* name) {
        struct stat st {};
        if (::fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            tally_.isComplete = false;
        } else if (S_ISREG(st.st_mode)) {
            tally_.bytes += blockBytes(st);
        } else if (S_ISDIR(st.st_mode)) {
            addSubfolder(name);
        }
    }

    void addSubfolder(const char* name) {
        const std::optional<MountKey> key = mountKeyAt(fd_, name);
        if (!key || crossesMount(treeMount_, *key)) {
            tally_.isComplete = false;
            return;
        }
        const std::string& parent = folder_.path;
        if (parent == ".") {
            subfolders_.push_back({folder_.anchor, name});
        } else if (parent.size() + 1 + std::strlen(name) <= kMaxAnchoredPath) {
            subfolders_.push_back({folder_.anchor, parent + "/" + name});
        } else if (const auto anchor = nearAnchor()) {
            subfolders_.push_back({anchor, name});
        } else {
            tally_.isComplete = false;
        }
    }

    // This folder as an anchor for its subfolders.
    std::shared_ptr<const FolderAnchor> nearAnchor() {
        if (!near_) {
            const int fd = ::openat(fd_, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) near_ = std::make_shared<const FolderAnchor>(fd);
        }
        return near_;
    }

    const int fd_;
    const PendingFolder& folder_;
    const MountKey& treeMount_;
    Tally& tally_;
    std::vector<PendingFolder>& subfolders_;
    std::shared_ptr<const FolderAnchor> near_;
};

}  // namespace

void measureFolder(const PendingFolder& folder, const MountKey& treeMount, Tally& tally,
                   std::vector<PendingFolder>& subfolders) {
    const Descriptor fd(openBeneath(folder.anchor->fd(), folder.path));
    if (!fd.valid()) {
        tally.isComplete = false;
        return;
    }
    FolderListing(fd.get(), folder, treeMount, tally, subfolders).run();
}

}  // namespace klarvesta::fs
