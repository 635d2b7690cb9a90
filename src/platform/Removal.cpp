#include "platform/Removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/FolderReader.h"
#include "platform/ItemOnFolderMount.h"
#include "platform/MountIdentity.h"
#include "platform/Paths.h"
#include "platform/RemovalTarget.h"
#include "platform/RemovalStaging.h"

namespace klarvesta::fs {
namespace {

constexpr const char* kPrefix = "Could not remove ";

// Folders held open at once, however deep the tree.
constexpr std::size_t kMaxOpenFolders = 32;

constexpr int kReadFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why nothing was removed when no staging folder could be made beside the item.
constexpr const char* kNoStagingReason = "could not make a private folder beside it to remove it from: ";

Failure failure(const std::string& path, const std::string& reason) {
    return Failure{std::string(kPrefix) + path + ": " + reason};
}
Failure failure(const std::string& path, int error) { return failure(path, std::strerror(error)); }

// One entry of a folder listing, with the type the listing gave (DT_UNKNOWN when none).
struct Entry {
    std::string name;
    unsigned char type;
};

// The entries of an open folder, "." and ".." left out; nullopt with errno on failure.
std::optional<std::vector<Entry>> listEntries(int folderFd) {
    std::vector<Entry> entries;
    FolderReader reader(folderFd);
    FolderEntry entry;
    while (reader.next(entry)) entries.push_back({entry.name, entry.type});
    if (reader.error() != 0) {
        errno = reader.error();
        return std::nullopt;
    }
    return entries;
}

// One folder being emptied: its identity, its listing and, while it is among the deepest
// kMaxOpenFolders folders, its handle.
struct Frame {
    std::string name;  // within its parent
    std::string path;  // for messages
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    Descriptor fd;
    std::vector<Entry> entries;
    std::size_t next = 0;
};

// Empties a folder tree depth first, like fts for "rm -r": entry types come from the listing,
// links and files are unlinked without being looked at, folders on another mount are never
// entered, and only the deepest folders keep their handles. A folder whose handle was closed
// is opened again through ".." of its child and must still be the same folder.
class TreeEmptying {
public:
    TreeEmptying(const RemovalTarget& target, MountKey mount) : target_(target), mount_(mount) {}

    std::optional<Failure> run() {
        // The folder is read through its own handle, never by name.
        Descriptor fd(::openat(target_.item.get(), ".", kReadFolder));
        if (!fd.valid()) return failure(target_.path, errno);
        auto entries = listEntries(fd.get());
        if (!entries) return failure(target_.path, errno);
        stack_.push_back(Frame{target_.name, target_.path, target_.info.device, target_.info.inode, std::move(fd),
                               std::move(*entries), 0});
        while (true) {
            Frame& top = stack_.back();
            if (top.next < top.entries.size()) {
                const Entry entry = top.entries[top.next++];
                if (auto error = removeEntry(entry)) return error;
            } else if (stack_.size() == 1) {
                return std::nullopt;
            } else if (auto error = leave()) {
                return error;
            }
        }
    }

private:
    // Unlinks a file or link of the top folder, or enters a folder.
    std::optional<Failure> removeEntry(const Entry& entry) {
        Frame& folder = stack_.back();
        const std::string path = paths::append(folder.path, entry.name);
        bool isFolder = entry.type == DT_DIR;
        if (entry.type == DT_UNKNOWN) {
            auto info = itemInfoAt(folder.fd.get(), entry.name);
            if (!info) return errno == ENOENT ? std::nullopt : std::optional(failure(path, errno));
            isFolder = info->type == ItemType::directory;
        }
        if (!isFolder) {
            if (::unlinkat(folder.fd.get(), entry.name.c_str(), 0) == 0 || errno == ENOENT) return std::nullopt;
            if (errno != EISDIR) return failure(path, errno);
        }
        return enter(entry.name, path);
    }

    std::optional<Failure> enter(const std::string& name, const std::string& path) {
        const int folderFd = stack_.back().fd.get();
        // The folder is held (O_PATH) and its mount asked of that handle, which asks nothing of a
        // file system mounted there: one that never answers would hold the removal for good.
        HeldItem held = holdItemOnFolderMount(folderFd, name);
        if (held.mountPoint) return failure(path, kMountPointReason);
        if (!held.held()) return held.error == ENOENT ? std::nullopt : std::optional(failure(path, held.error));
        // Opened through that handle: "." stays on the object held, whatever is mounted on its
        // name by now.
        Descriptor fd(::openat(held.handle.get(), ".", kReadFolder));
        if (!fd.valid()) {
            if (errno == ENOENT) return std::nullopt;
            // No longer a folder (a link or a file took the name): removed as what it is now.
            if (errno == ENOTDIR || errno == ELOOP) {
                if (::unlinkat(folderFd, name.c_str(), 0) == 0 || errno == ENOENT) return std::nullopt;
            }
            return failure(path, errno);
        }
        // What was opened is asked once more, by mount identity, since a bind mount of the same
        // disk keeps its device.
        const auto opened = mountedItemAt(fd.get(), "");
        if (!opened) return failure(path, errno);
        if (crossesMount(mount_, opened->mount)) return failure(path, kMountPointReason);
        auto entries = listEntries(fd.get());
        if (!entries) return failure(path, errno);
        stack_.push_back(
            Frame{name, path, opened->mount.device, opened->inode, std::move(fd), std::move(*entries), 0});
        if (stack_.size() > kMaxOpenFolders) stack_[stack_.size() - 1 - kMaxOpenFolders].fd.reset();
        return std::nullopt;
    }

    // The top folder is empty: remove it from its parent, opening the parent again if needed.
    std::optional<Failure> leave() {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        Frame& parent = stack_.back();
        if (!parent.fd.valid()) {
            Descriptor up(::openat(done.fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            auto info = up.valid() ? itemInfoAt(up.get(), "") : std::nullopt;
            if (!info || info->device != parent.device || info->inode != parent.inode)
                return failure(parent.path, kChangedReason);
            parent.fd = std::move(up);
        }
        // Cached attributes: a file system mounted on the name meanwhile is not asked.
        auto named = mountedItemAt(parent.fd.get(), done.name.c_str());
        if (!named || named->mount.device != done.device || named->inode != done.inode)
            return failure(done.path, kChangedReason);
        done.fd.reset();
        if (::unlinkat(parent.fd.get(), done.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            return failure(done.path, errno);
        return std::nullopt;
    }

    const RemovalTarget& target_;
    MountKey mount_;
    std::vector<Frame> stack_;
};

// Empties a staged folder, or nothing for a file or link, and removes the item from the
// staging folder, where nobody else can change its name.
std::optional<Failure> removeStaged(const RemovalTarget& target, const RemovalStaging& staging) {
    const bool isFolder = target.info.type == ItemType::directory;
    if (isFolder) {
        const auto mount = mountKeyAt(target.item.get(), "");
        if (!mount) return failure(target.path, errno);
        if (auto error = TreeEmptying(target, *mount).run()) return error;
    }
    if (::unlinkat(staging.fd(), target.name.c_str(), isFolder ? AT_REMOVEDIR : 0) != 0)
        return failure(target.path, errno);
    return std::nullopt;
}

// The outcome of a staging move that did not bring the target in.
RemovalOutcome notTaken(RemovalStaging::Take take, const RemovalTarget& target, RemovalStaging& staging) {
    if (take == RemovalStaging::Take::stranded) {
        // Not lost: the object that came in its place stays where it can be found.
        return {failure(target.path,
                        std::string(kChangedReason) + "; the item found in its place is in " + staging.path())};
    }
    const int error = staging.error();
    staging.remove();
    if (take == RemovalStaging::Take::changed) return {failure(target.path, kChangedReason), true};
    return {failure(target.path, error)};
}

}  // namespace

RemovalOutcome removeItem(const std::string& path, const MountTable& mounts,
                          const std::optional<ItemInfo>& expected) {
    TargetOpening opening = openRemovalTarget(path, mounts, expected);
    if (!opening.target) return {failure(paths::standardize(path), opening.reason), opening.changed};
    const RemovalTarget& target = *opening.target;
    RemovalStaging staging(target);
    if (!staging.valid())
        return {failure(target.path, std::string(kNoStagingReason) + std::strerror(staging.error()))};
    const RemovalStaging::Take take = staging.take();
    if (take != RemovalStaging::Take::moved) return notTaken(take, target, staging);
    if (auto error = removeStaged(target, staging)) {
        // What is left goes back to its place, or stays where it can be found.
        if (!staging.putBack()) return {Failure{error->text + "; what is left of it is in " + staging.path()}};
        staging.remove();
        return {error};
    }
    staging.remove();
    return {};
}

}  // namespace klarvesta::fs
