#pragma once
// The allocated size of a folder tree, measured on several threads. The result does not depend
// on the number of threads: it is exactly that of one thread walking the tree alone.
#include <cstddef>
#include <cstdint>
#include <string>

namespace klarvesta::platform {
class WorkerPool;
}

namespace klarvesta::fs {

struct TreeSize {
    std::int64_t bytes = 0;
    bool isComplete = true;

    bool operator==(const TreeSize&) const = default;
};

struct TreeMeasureSettings {
    // Threads that help with large trees; none: the calling thread measures alone.
    platform::WorkerPool* pool = nullptr;
    // Folders the calling thread lists on its own before it asks the pool for help, so that a
    // small tree is measured without handing anything over.
    std::size_t foldersBeforeHelp = 16;
};

// The sum of the allocated bytes (st_blocks * 512) of the regular files in the folder tree at
// `path`, hidden files and package contents included. The folder is opened without following a
// link at its own name; inside, links are never followed and subfolders on another mounted file
// system (bind mounts included) are not entered. Every such mount point, and any folder or entry
// that cannot be read, makes the result incomplete; the bytes of everything readable still count.
// A path that cannot be opened as a folder gives 0, incomplete. Each thread keeps one folder of
// the tree open at a time (a tree deeper than a long path keeps a few more).
TreeSize measureFolderTree(const std::string& path, const TreeMeasureSettings& settings);

// The same, helped by the process-wide WorkerPool::shared().
TreeSize measureFolderTree(const std::string& path);

}  // namespace klarvesta::fs
