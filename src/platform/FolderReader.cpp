/*
 * Walks an open folder's entries by calling getdents64 into a fixed buffer and stepping through
 * its records by their d_reclen, skipping "." and "..". typeOfEntry turns a listed entry type into
 * an ItemType, and asks itemInfoOnFolderMount only when the listing gave none.
 */
#include "platform/FolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ItemOnFolderMount.h"

namespace klarvesta::fs {
namespace {

bool isDotOrDotDot(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

bool FolderReader::next(FolderEntry& entry) {
    for (;;) {
        while (at_ < filled_) {
            const auto* raw = reinterpret_cast<const struct dirent64*>(buffer_ + at_);
            // The offset advances before the dot check, so a skipped record is still passed over.
            at_ += raw->d_reclen;
            if (isDotOrDotDot(raw->d_name)) continue;
            entry = {raw->d_name, raw->d_type};
            return true;
        }
        if (ended_) return false;
        filled_ = ::getdents64(fd_, buffer_, sizeof buffer_);
        at_ = 0;
        // Zero means the folder's end and a negative value a failed read; ended_ then keeps later
        // calls from reading again.
        if (filled_ <= 0) {
            if (filled_ < 0) error_ = errno;
            filled_ = 0;
            ended_ = true;
            return false;
        }
    }
}

ItemType typeOfEntry(int dirFd, const MountKey& folderMount, const FolderEntry& entry) {
    switch (entry.type) {
        case DT_REG: return ItemType::regular;
        case DT_DIR: return ItemType::directory;
        case DT_LNK: return ItemType::symlink;
        case DT_UNKNOWN: break;
        default: return ItemType::other;
    }
    return itemInfoOnFolderMount(dirFd, folderMount, entry.name).type;
}

}  // namespace klarvesta::fs
