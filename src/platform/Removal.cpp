#include "platform/Removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
#include "platform/RenameWithoutReplacing.h"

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
            // No type in the listing: the entry is asked through its own handle, and only when
            // it lies on the item's mount.
            const ItemLookup lookup = itemInfoOnFolderMount(folder.fd.get(), mount_, entry.name);
            if (lookup.mountPoint) return failure(path, kMountPointReason);
            if (!lookup.info) return lookup.error == ENOENT ? std::nullopt : std::optional(failure(path, lookup.error));
            isFolder = lookup.type == ItemType::directory;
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
        if (auto error = emptyFolder(target)) return error;
    }
    if (::unlinkat(staging.fd(), target.name.c_str(), isFolder ? AT_REMOVEDIR : 0) != 0)
        return failure(target.path, errno);
    return std::nullopt;
}

// `error`, after the staging folder was removed; a staging folder that stays is named in it.
Failure removingStaging(Failure error, RemovalStaging& staging) {
    if (!staging.remove()) error.text += "; " + staging.leftover();
    return error;
}

// The failure for an object that took the item's place and could not go back: where it is now.
Failure foundInItsPlace(const RemovalTarget& target, const std::string& where) {
    return failure(target.path, std::string(kChangedReason) + kFoundInItsPlace + where);
}

// The outcome of a staging move that did not bring the target in.
RemovalOutcome notTaken(RemovalStaging::Take take, const RemovalTarget& target, RemovalStaging& staging) {
    if (take == RemovalStaging::Take::stranded) {
        // Not lost: the object that came in its place stays where it can be found.
        return {foundInItsPlace(target, staging.path())};
    }
    const int error = staging.error();
    if (take == RemovalStaging::Take::changed)
        return {removingStaging(failure(target.path, kChangedReason), staging), true};
    return {removingStaging(failure(target.path, error), staging)};
}

// No other user can rename entries of the item's folder: the folder is this user's and nobody
// else may write to it, or it is sticky, this user's or root's (its owner may rename every entry
// in it), and the item is this user's. There the item's own folder holds what a staging folder
// would.
bool onlyThisUserRenamesIn(const RemovalTarget& target) {
    struct stat folder {};
    if (::fstat(target.parent.get(), &folder) != 0) return false;
    const uid_t user = ::geteuid();
    if (folder.st_uid == user && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    const bool trustedOwner = folder.st_uid == user || folder.st_uid == 0;
    return trustedOwner && (folder.st_mode & S_ISVTX) != 0 && target.info.owner == user;
}

// A file or link removed in place where only this user renames entries of its folder: unlinked
// while its name still names the object checked. That needs no new entry, so a full disk does
// not stop it.
RemovalOutcome unlinkNamed(const RemovalTarget& target) {
    if (!namesObject(target.parent.get(), target.name, target.info)) return {failure(target.path, kChangedReason), true};
    if (::unlinkat(target.parent.get(), target.name.c_str(), 0) != 0) return {failure(target.path, errno)};
    return {};
}

// A file or link removed in place where other users may rename entries of its folder: first
// renamed to a fresh name beside it, which only the object checked can take (moveTarget puts
// back any other), then unlinked by that name. An object that took the item's place and could
// not go back stays under that name, which the failure gives.
RemovalOutcome unlinkAside(const RemovalTarget& target) {
    const std::string aside = RemovalStaging::nameFor(target.name);
    const std::string asidePath = paths::append(paths::parent(target.path), aside);
    const TargetMove move = moveTarget(target, target.parent.get(), aside);
    if (move.status == TargetMove::Status::failed) return {failure(target.path, move.error)};
    if (move.status == TargetMove::Status::changed) {
        if (move.strandedAtDestination) return {foundInItsPlace(target, asidePath)};
        return {failure(target.path, kChangedReason), true};
    }
    if (::unlinkat(target.parent.get(), aside.c_str(), 0) == 0) return {};
    const int error = errno;
    if (renameWithoutReplacing(target.parent.get(), aside, target.parent.get(), target.name) != 0)
        return {failure(target.path, std::string(std::strerror(error)) + "; it is left as " + asidePath)};
    return {failure(target.path, error)};
}

// Removes the item where it is, on a file system where no staging folder can serve: a folder
// is emptied through its own handle as in the staging folder, and then removed while its name
// still names it (only an empty folder can be removed, so one swapped in at the last instant
// stays); a file or link is unlinked by its own name only where no other user can rename it.
RemovalOutcome removeInPlace(const RemovalTarget& target) {
    if (target.info.type == ItemType::directory) return {removeFolderInPlace(target)};
    return onlyThisUserRenamesIn(target) ? unlinkNamed(target) : unlinkAside(target);
}

// The staging folder cannot serve where the item lies, and removing the item in place keeps it
// as safe: on a file system without per-user modes there is no other user to keep out; where
// it has no room for the folder or cannot rename the item into it, only in a folder where no
// other user can rename entries.
bool mayRemoveInPlace(const RemovalTarget& target, const RemovalStaging& staging) {
    switch (staging.hindrance()) {
    case RemovalStaging::Hindrance::noPerUserModes:
        return true;
    case RemovalStaging::Hindrance::fileSystemLimit:
        return onlyThisUserRenamesIn(target);
    case RemovalStaging::Hindrance::none:
        break;
    }
    return false;
}

// Removes the target through its staging folder.
RemovalOutcome removeThroughStaging(const RemovalTarget& target, RemovalStaging& staging) {
    if (auto error = removeStaged(target, staging)) {
        // What is left goes back to its place, or stays where it can be found.
        if (!staging.putBack()) return {Failure{error->text + "; what is left of it is in " + staging.path()}};
        return {removingStaging(*error, staging)};
    }
    if (!staging.remove()) return {Failure{"Removed " + target.path + ", but " + staging.leftover()}};
    return {};
}

}  // namespace

std::optional<Failure> emptyFolder(const RemovalTarget& target) {
    const auto mount = mountKeyAt(target.item.get(), "");
    if (!mount) return failure(target.path, errno);
    return TreeEmptying(target, *mount).run();
}

std::optional<Failure> removeFolderInPlace(const RemovalTarget& target) {
    if (auto error = emptyFolder(target)) return error;
    if (!namesObject(target.parent.get(), target.name, target.info)) return failure(target.path, kChangedReason);
    if (::unlinkat(target.parent.get(), target.name.c_str(), AT_REMOVEDIR) != 0) return failure(target.path, errno);
    return std::nullopt;
}

RemovalOutcome removeItem(const std::string& path, const MountTable& mounts,
                          const std::optional<ItemInfo>& expected) {
    TargetOpening opening = openRemovalTarget(path, mounts, expected);
    if (!opening.target) return {failure(paths::standardize(path), opening.reason), opening.changed};
    const RemovalTarget& target = *opening.target;
    RemovalStaging staging(target);
    if (!staging.valid()) {
        if (mayRemoveInPlace(target, staging) && staging.leftover().empty()) return removeInPlace(target);
        Failure error = failure(target.path, std::string(kNoStagingReason) + std::strerror(staging.error()));
        if (!staging.leftover().empty()) error.text += "; " + staging.leftover();
        return {error};
    }
    const RemovalStaging::Take take = staging.take();
    if (take == RemovalStaging::Take::failed && mayRemoveInPlace(target, staging)) {
        // The target cannot be renamed into it (a folder of an overlay's lower layer).
        const int error = staging.error();
        if (!staging.remove()) return {failure(target.path, std::strerror(error) + ("; " + staging.leftover()))};
        return removeInPlace(target);
    }
    if (take != RemovalStaging::Take::moved) return notTaken(take, target, staging);
    return removeThroughStaging(target, staging);
}

}  // namespace klarvesta::fs
