#include "model/AllocatedSize.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

// Folders kept open at once; a deeper subtree is measured by path so that a very deep tree
// cannot use up the process's file descriptors.
constexpr std::size_t kMaxOpenFolders = 128;

// Allocated size of a regular file. lstat always reports the block count, so the logical
// size is never needed as a stand-in; a sparse file counts only the blocks it occupies.
std::int64_t blockBytes(const struct stat& st) { return static_cast<std::int64_t>(st.st_blocks) * 512; }

// Opens a folder without following a link at its own name.
DIR* openFolderAt(int parentFd, const char* name) {
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* stream = ::fdopendir(fd);
    if (stream == nullptr) ::close(fd);
    return stream;
}

// The walk below one folder: a stack of open folder streams (memory grows with depth, not
// with the number of entries), d_type to avoid a stat for folders and links, fstatat for the
// blocks of regular files. Links are never followed.
class TreeMeasurement {
public:
    explicit TreeMeasurement(std::string rootPath) : rootPath_(std::move(rootPath)) {}

    StorageMeasurement run(DIR* root) {
        open_.push_back({root, ""});
        while (!open_.empty()) step();
        return result_;
    }

private:
    struct OpenFolder {
        DIR* stream;
        std::string name;  // name within its parent ("" for the root)
    };

    void step() {
        DIR* folder = open_.back().stream;
        errno = 0;
        const struct dirent* entry = ::readdir(folder);
        if (entry == nullptr) {
            if (errno != 0) result_.isComplete = false;
            ::closedir(folder);
            open_.pop_back();
            return;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return;
        switch (entry->d_type) {
            case DT_REG: addFile(::dirfd(folder), name); break;
            case DT_DIR: enter(::dirfd(folder), name); break;
            case DT_UNKNOWN: inspect(::dirfd(folder), name); break;
            default: break;  // links, FIFOs, sockets, devices add nothing
        }
    }

    void addFile(int folderFd, const char* name) {
        struct stat st {};
        if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result_.isComplete = false;
            return;
        }
        if (S_ISREG(st.st_mode)) result_.bytes += blockBytes(st);
    }

    // An entry whose type the folder listing did not give.
    void inspect(int folderFd, const char* name) {
        struct stat st {};
        if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result_.isComplete = false;
        } else if (S_ISREG(st.st_mode)) {
            result_.bytes += blockBytes(st);
        } else if (S_ISDIR(st.st_mode)) {
            enter(folderFd, name);
        }
    }

    void enter(int folderFd, const char* name) {
        if (open_.size() >= kMaxOpenFolders) {
            measureByPath(name);
            return;
        }
        DIR* child = openFolderAt(folderFd, name);
        if (child == nullptr) {
            result_.isComplete = false;
            return;
        }
        open_.push_back({child, name});
    }

    // The fallback for folders below kMaxOpenFolders levels: a path-based walk.
    void measureByPath(const char* name) {
        std::string path = rootPath_;
        for (std::size_t i = 1; i < open_.size(); ++i) path = paths::append(path, open_[i].name);
        path = paths::append(path, name);
        bool listed = fs::walk(
            path, fs::WalkOptions{},
            [&](const fs::WalkEntry& entry) {
                if (!entry.info) result_.isComplete = false;
                else if (entry.info->type == fs::ItemType::regular) result_.bytes += entry.info->allocatedBytes;
                return fs::WalkAction::proceed;
            },
            [&](const std::string&, int) {
                result_.isComplete = false;
                return true;
            });
        if (!listed) result_.isComplete = false;
    }

    std::string rootPath_;
    std::vector<OpenFolder> open_;
    StorageMeasurement result_;
};

}  // namespace

StorageMeasurement allocatedSize(const std::string& path) {
    // Without trailing "/": "link/" would name the link's target.
    const std::string item = fs::withoutTrailingSlashes(path);
    struct stat top {};
    if (item.empty() || ::lstat(item.c_str(), &top) != 0) return {0, false};
    if (S_ISREG(top.st_mode)) return {blockBytes(top), true};
    if (!S_ISDIR(top.st_mode)) return {0, false};  // a link, or neither file nor folder
    DIR* root = openFolderAt(AT_FDCWD, item.c_str());
    if (root == nullptr) return {0, false};
    return TreeMeasurement(item).run(root);
}

}  // namespace klarvesta
