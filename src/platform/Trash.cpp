#include "platform/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/FolderHandles.h"
#include "platform/MountIdentity.h"
#include "platform/Paths.h"
#include "platform/RemovalTarget.h"
#include "platform/UserFolders.h"

namespace klarvesta::trash {
namespace {

constexpr const char* kInfoExtension = ".trashinfo";
constexpr int kMaxNameAttempts = 10000;

TrashOutcome failed(const std::string& path, const std::string& reason, bool changed = false) {
    return TrashOutcome{Failure{"Could not move " + path + " to the Trash: " + reason}, {}, {}, changed};
}

TrashOutcome failed(const std::string& path, int error) { return failed(path, std::strerror(error)); }

// The mount of the nearest existing folder at or above `path` (links followed, as a rename
// into that path would follow them).
std::optional<fs::MountKey> mountOfNearestExisting(std::string path) {
    while (true) {
        fs::Descriptor folder(::open(path.c_str(), O_PATH | O_CLOEXEC));
        if (folder.valid()) return fs::mountKeyAt(folder.get(), "");
        if (path == "/") return std::nullopt;
        path = paths::parent(path);
    }
}

// The highest folder above `folder` (itself included) on the same mount. `folder` holds no
// link (it was opened without following one).
std::string fileSystemTop(const std::string& folder, const fs::MountKey& mount) {
    std::string current = folder;
    while (current != "/") {
        std::string up = paths::parent(current);
        auto upMount = fs::mountKeyOf(up);
        if (!upMount || fs::crossesMount(mount, *upMount)) break;
        current = up;
    }
    return current;
}

constexpr int kFolderHandle = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// `name` inside the folder handle `parent`, created with mode 0700 when missing; held only when
// it is a real folder (not a link) owned by `uid` that no other user may write to. The checks
// are made on the handle that is then used, so a folder swapped in afterwards never is.
fs::Descriptor openPrivateFolder(int parent, const std::string& name, unsigned uid) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) return fs::Descriptor();
    fs::Descriptor folder(::openat(parent, name.c_str(), kFolderHandle));
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0) return fs::Descriptor();
    if (!S_ISDIR(st.st_mode) || st.st_uid != uid || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        errno = EPERM;
        return fs::Descriptor();
    }
    return folder;
}

// The trash folder `name` inside `parent`, with its "files" and "info" folders.
std::optional<TrashFolder> openTrashLayout(int parent, const std::string& name, unsigned uid, std::string path) {
    fs::Descriptor trash = openPrivateFolder(parent, name, uid);
    if (!trash.valid()) return std::nullopt;
    TrashFolder folder{std::move(path), openPrivateFolder(trash.get(), "files", uid), fs::Descriptor()};
    if (folder.files.valid()) folder.info = openPrivateFolder(trash.get(), "info", uid);
    if (!folder.info.valid()) return std::nullopt;
    return folder;
}

// A real folder (not a link) with the sticky bit, in which only its owner can rename another
// user's entry (which is why the entries are then held by handle).
bool isStickyFolder(int folder) {
    struct stat st {};
    return ::fstat(folder, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
}

// Cuts a name to at most `limit` bytes without splitting a UTF-8 sequence.
std::string truncated(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// The k-th name tried for an item: the name itself, then "stem.k.ext" ("a.tar.gz" ->
// "a.2.tar.gz", "notes" -> "notes.2"), short enough to carry ".trashinfo".
std::string candidateName(const std::string& name, int attempt) {
    const std::size_t limit = NAME_MAX - std::strlen(kInfoExtension);
    if (attempt == 1) return truncated(name, limit);
    const std::string number = "." + std::to_string(attempt);
    std::size_t dot = name.find('.', 1);
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string rest = dot == std::string::npos ? "" : name.substr(dot);
    if (rest.size() + number.size() + 1 > limit) rest.clear();
    return truncated(stem, limit - number.size() - rest.size()) + number + rest;
}

// Creates and fills "info/<candidate>.trashinfo" for the first candidate name that is free
// in both "info" and "files". Returns the candidate, or nothing with errno set.
std::optional<std::string> reserveEntry(const TrashFolder& trash, const std::string& name, const std::string& info) {
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = candidateName(name, attempt);
        const std::string infoName = candidate + kInfoExtension;
        fs::Descriptor fd(::openat(trash.info.get(), infoName.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        const bool taken = fs::itemInfoAt(trash.files.get(), candidate).has_value();
        const bool written = !taken && fd.writeAll(info) && ::fsync(fd.get()) == 0;
        const int error = errno;
        const bool closed = fd.close();
        if (!written || !closed) {
            ::unlinkat(trash.info.get(), infoName.c_str(), 0);
            if (taken) continue;
            errno = closed ? error : EIO;
            return std::nullopt;
        }
        return candidate;
    }
    errno = EEXIST;
    return std::nullopt;
}

// The trash folder for an item and the location text its info file records.
struct Destination {
    TrashFolder trash;
    std::string storedPath;
};

// The home trash when it lies on the item's mount, else the trash at the top of that mount.
std::optional<Destination> destinationFor(const std::string& item, const fs::MountKey& mount, std::string& reason) {
    const std::string home = homeTrashPath();
    auto homeMount = mountOfNearestExisting(home);
    if (homeMount && !fs::crossesMount(*homeMount, mount)) {
        auto trash = openHomeTrash(::getuid());
        if (!trash) {
            reason = "the Trash folder " + home + " could not be used: " + std::strerror(errno);
            return std::nullopt;
        }
        return Destination{std::move(*trash), item};
    }
    const std::string top = fileSystemTop(paths::parent(item), mount);
    auto trash = openVolumeTrash(top, ::getuid());
    if (!trash) {
        reason = "its volume has no usable Trash folder";
        return std::nullopt;
    }
    // Inside a volume's own trash the location is stored relative to the volume's top.
    std::string relative = top == "/" ? item.substr(1) : item.substr(top.size() + 1);
    return Destination{std::move(*trash), relative};
}

}  // namespace

std::string homeTrashPath() { return paths::append(userfolders::dataHome(), "Trash"); }

std::optional<TrashFolder> openHomeTrash(unsigned uid) {
    const std::string trash = homeTrashPath();
    const std::string dataHome = paths::parent(trash);
    if (!fs::createDirectories(dataHome)) return std::nullopt;
    fs::Descriptor above(::open(dataHome.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!above.valid()) return std::nullopt;
    return openTrashLayout(above.get(), "Trash", uid, trash);
}

std::optional<TrashFolder> openVolumeTrash(const std::string& topdir, unsigned uid) {
    fs::Descriptor top = fs::openFolderWithoutLinks(topdir);
    if (!top.valid()) return std::nullopt;
    const std::string user = std::to_string(uid);
    fs::Descriptor shared(::openat(top.get(), ".Trash", kFolderHandle));
    if (shared.valid() && isStickyFolder(shared.get())) {
        auto own = openTrashLayout(shared.get(), user, uid, paths::append(topdir, ".Trash/" + user));
        if (own) return own;
    }
    return openTrashLayout(top.get(), ".Trash-" + user, uid, paths::append(topdir, ".Trash-" + user));
}

std::string percentEncoded(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string trashInfoText(const std::string& storedPath, std::time_t deletionTime) {
    struct tm local {};
    ::localtime_r(&deletionTime, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncoded(storedPath) + "\nDeletionDate=" + date + "\n";
}

TrashOutcome moveToTrash(const std::string& path, const fs::MountTable& mounts,
                         const std::optional<fs::ItemInfo>& expected) {
    const std::string standardized = paths::standardize(path);
    fs::TargetOpening opening = fs::openRemovalTarget(standardized, mounts, expected);
    if (!opening.target) return failed(standardized, opening.reason, opening.changed);
    const fs::RemovalTarget& target = *opening.target;
    auto mount = fs::mountKeyAt(target.parent.get(), "");
    if (!mount) return failed(standardized, errno);

    std::string reason;
    auto destination = destinationFor(target.path, *mount, reason);
    if (!destination) return failed(standardized, reason);
    const TrashFolder& trash = destination->trash;

    auto entry = reserveEntry(trash, target.name, trashInfoText(destination->storedPath, std::time(nullptr)));
    if (!entry) return failed(standardized, errno);
    const std::string infoName = *entry + kInfoExtension;
    const fs::TargetMove move = fs::moveTarget(target, trash.files.get(), *entry);
    if (move.status == fs::TargetMove::Status::failed) {
        ::unlinkat(trash.info.get(), infoName.c_str(), 0);
        return failed(standardized, move.error);
    }
    if (move.status == fs::TargetMove::Status::changed) {
        if (!move.strandedAtDestination) {
            ::unlinkat(trash.info.get(), infoName.c_str(), 0);
            return failed(standardized, fs::kChangedReason, true);
        }
        // An object left in the trash was taken from the target's path: its info file, which
        // names that path, stays with it so that it can be put back, and the failure says where.
        return failed(standardized, std::string(fs::kChangedReason) + fs::kFoundInItsPlace +
                                        paths::append(trash.path, "files/" + *entry));
    }
    return TrashOutcome{{}, paths::append(trash.path, "files/" + *entry), paths::append(trash.path, "info/" + infoName),
                        false};
}

}  // namespace klarvesta::trash
