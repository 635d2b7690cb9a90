#pragma once
// The entries of an open folder, read straight from the kernel a buffer at a time.
#include <sys/types.h>

#include <cstddef>

#include "platform/FileSystem.h"
#include "platform/MountIdentity.h"

namespace klarvesta::fs {

// One entry as the listing gives it; `type` is the listing's entry type (DT_UNKNOWN when the
// file system gives none).
struct FolderEntry {
    const char* name = nullptr;
    unsigned char type = 0;
};

class FolderReader {
public:
    // Reads the folder handle `fd` from its current position; the handle stays the caller's.
    explicit FolderReader(int fd) : fd_(fd) {}
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // The next entry other than "." and ".."; false at the end of the folder or after a failed
    // read. The name stays valid until the next call.
    bool next(FolderEntry& entry);
    // The errno of a failed read; 0 while the folder reads well.
    int error() const { return error_; }

private:
    static constexpr std::size_t kBufferBytes = 32 * 1024;

    int fd_;
    int error_ = 0;
    bool ended_ = false;
    ssize_t filled_ = 0;
    ssize_t at_ = 0;
    alignas(8) char buffer_[kBufferBytes];
};

// The type of an entry of the folder handle `dirFd`, which lies on `folderMount`: the listing's
// type or, where the listing gave none, what itemInfoOnFolderMount finds (ItemType::other when
// that fails). An entry on another mount is never asked; its type comes from cached attributes.
ItemType typeOfEntry(int dirFd, const MountKey& folderMount, const FolderEntry& entry);

}  // namespace klarvesta::fs
