#include "platform/RemovalStaging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/Paths.h"
#include "platform/RenameWithoutReplacing.h"

namespace klarvesta::fs {
namespace {

constexpr const char* kPrefix = ".klarvesta-removing-";
constexpr std::size_t kRandomDigits = 16;
// Names tried when a random name is taken already.
constexpr int kNameAttempts = 8;

std::string randomDigits() {
    std::random_device random;
    char digits[kRandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x%08x", random(), random());
    return digits;
}

// The first `limit` bytes of `name` at most, not cutting a UTF-8 sequence in two.
std::string shortened(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// What the folder just made under the staging name turned out to be.
enum class Privacy {
    privateFolder,   // a folder of this user that nobody else may enter (fixed to 0700 when the umask took bits away)
    noPerUserModes,  // a folder whose mode chmod cannot make 0700: the file system keeps no per-user modes
    notOurs,         // not a folder, or another user's folder that is no proof of such a file system (errno EEXIST)
};

// File systems that show one owner and mode for every entry, set when they were mounted: FAT,
// exFAT, NTFS, SMB shares, and FUSE, where the drivers of such disks run. Only whoever mounted
// the folder's file system chose this; no other user can change it.
bool showsOneOwnerForEveryEntry(int folder) {
    struct statfs fs {};
    if (::fstatfs(folder, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x4d44UL:      // MSDOS_SUPER_MAGIC (FAT)
        case 0x2011bab0UL:  // exFAT
        case 0x5346544eUL:  // NTFS (ntfs)
        case 0x7366746eUL:  // NTFS (ntfs3)
        case 0x65735546UL:  // FUSE
        case 0x517bUL:      // SMB
        case 0xfe534d42UL:  // SMB2
        case 0xff534d42UL:  // CIFS
            return true;
        default:
            return false;
    }
}

// What chmod does tells a file system without per-user modes, not the owner it shows: a FAT
// drive shows one owner and mode for every entry (another user's, when it was mounted for
// them), and refuses the change or takes it and keeps nothing. A folder of this user whose mode
// does not take is proof enough: no other user can make one. A folder that shows another owner
// could also be another user's, swapped in under the fresh name on an ordinary disk, where
// chmod fails too; it counts only on a file system of a kind that shows one owner for every
// entry (asked of `parent`, the folder it was made in), which no other user can arrange.
Privacy privacyOf(int fd, int parent) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        errno = EEXIST;
        return Privacy::notOurs;
    }
    const bool ours = st.st_uid == ::geteuid();
    if (ours && (st.st_mode & 0777) == 0700) return Privacy::privateFolder;
    const bool modeTook = ::fchmod(fd, 0700) == 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0777) == 0700;
    if (!modeTook && (ours || showsOneOwnerForEveryEntry(parent))) {
        errno = EPERM;
        return Privacy::noPerUserModes;
    }
    if (ours && modeTook) return Privacy::privateFolder;
    errno = EEXIST;
    return Privacy::notOurs;
}

// The folder behind the handle `folder` lets nothing be renamed or removed from it (append-only
// or immutable), as far as its file system tells.
bool refusesRemoval(int folder) {
    struct statx st {};
    if (::statx(folder, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, 0, &st) != 0) return false;
    return (st.stx_attributes_mask & st.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0;
}

// No room for one more folder or entry, where removing needs none; or a rename that the file
// system refuses between two of its folders (an overlay's lower layer).
bool isFileSystemLimit(int error) { return error == ENOSPC || error == EDQUOT || error == EMLINK || error == EXDEV; }

}  // namespace

std::string RemovalStaging::nameFor(const std::string& itemName) {
    const std::size_t fixed = std::char_traits<char>::length(kPrefix) + 1 + kRandomDigits;
    return kPrefix + shortened(itemName, NAME_MAX - fixed) + "-" + randomDigits();
}

RemovalStaging::RemovalStaging(const RemovalTarget& target) : target_(target) {
    if (refusesRemoval(target.parent.get())) {
        // Its folder could be made, and never removed again.
        error_ = EPERM;
        return;
    }
    if (!makeFolder()) error_ = errno;
}

// Makes the folder under a fresh name and holds it when it is private; removes it again when
// it is not.
bool RemovalStaging::makeFolder() {
    const int parent = target_.parent.get();
    bool made = false;
    for (int attempt = 0; attempt < kNameAttempts && !made; ++attempt) {
        name_ = nameFor(target_.name);
        made = ::mkdirat(parent, name_.c_str(), 0700) == 0;
        if (!made && errno != EEXIST) break;
    }
    if (!made) return false;
    path_ = paths::append(paths::parent(target_.path), name_);
    Descriptor folder(::openat(parent, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // What holds the name now is removed again only while it is a folder of this user.
    const auto info = folder.valid() ? itemInfoAt(folder.get(), "") : itemInfoAt(parent, name_);
    const int openError = errno;
    if (!folder.valid() || !info) {
        if (info && info->type == ItemType::directory && info->owner == ::geteuid()) removeFolder(parent, *info);
        errno = openError;
        return false;
    }
    const Privacy privacy = privacyOf(folder.get(), parent);
    if (privacy != Privacy::privateFolder) {
        const int privacyError = errno;
        if (privacy == Privacy::noPerUserModes) {
            noPerUserModes_ = true;
            removeFolder(parent, *info);
        }
        errno = privacyError;
        return false;
    }
    info_ = *info;
    folder_ = std::move(folder);
    recordFolder();
    return true;
}

// Locks the folder made for as long as this object holds it, so that no other cleanup takes it
// for a stopped removal's, then records it as this user's, before anything is moved in. A folder
// that cannot be locked or recorded serves all the same; only, should this process stop, no
// later cleanup finishes what it holds.
void RemovalStaging::recordFolder() {
    if (::flock(folder_.get(), LOCK_EX | LOCK_NB) != 0) return;
    const auto identity = identityOf(folder_.get());
    if (!identity) return;
    StagingRecord record{*identity, path_};
    if (RemovalRecords::ofThisUser().add(record)) record_ = std::move(record);
}

// The folder is gone, or holds what must stay: no later cleanup may finish it.
void RemovalStaging::forgetFolder() {
    if (record_ && RemovalRecords::ofThisUser().drop(*record_)) record_.reset();
}

RemovalStaging::Hindrance RemovalStaging::hindrance() const {
    if (noPerUserModes_) return Hindrance::noPerUserModes;
    return isFileSystemLimit(error_) ? Hindrance::fileSystemLimit : Hindrance::none;
}

RemovalStaging::Take RemovalStaging::take() {
    const TargetMove move = moveTarget(target_, folder_.get(), target_.name);
    switch (move.status) {
    case TargetMove::Status::moved:
        return Take::moved;
    case TargetMove::Status::changed:
        if (!move.strandedAtDestination) return Take::changed;
        // The object left here is not the item: it is kept, so no later cleanup may finish it.
        forgetFolder();
        return Take::stranded;
    case TargetMove::Status::failed:
        break;
    }
    error_ = move.error;
    return move.error == ENOENT ? Take::changed : Take::failed;  // gone since it was checked
}

bool RemovalStaging::putBack() {
    return renameWithoutReplacing(folder_.get(), target_.name, target_.parent.get(), target_.name) == 0;
}

bool RemovalStaging::remove() {
    folder_.reset();
    removeFolder(target_.parent.get(), info_);
    if (!leftover_.empty()) return false;
    forgetFolder();
    return true;
}

// Removes the folder `made` while its name in `parent` still names it; what stops that goes
// into `leftover_`. A name that is gone leaves nothing here to remove.
void RemovalStaging::removeFolder(int parent, const ItemInfo& made) {
    const auto named = itemInfoAt(parent, name_);
    std::string reason;
    if (!named) {
        if (errno == ENOENT) return;
        reason = std::strerror(errno);
    } else if (!isSameObject(*named, made)) {
        reason = kChangedReason;
    } else if (::unlinkat(parent, name_.c_str(), AT_REMOVEDIR) != 0) {
        reason = std::strerror(errno);
    } else {
        return;
    }
    leftover_ = "the private folder " + path_ + " could not be removed: " + reason;
}

}  // namespace klarvesta::fs
