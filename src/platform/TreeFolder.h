#pragma once
// The folders of a tree, opened by handle. Every folder below the root is opened beneath a
// handle already held, never through a link, never onto another mounted file system and never
// outside the tree, so a folder swapped for a link or a mount after it was listed is not entered.
// Where the kernel has no openat2 (before Linux 5.6) the same rules hold, checked a component
// at a time.
// A folder waiting to be read holds no handle of its own; it names an anchor handle it shares
// with its neighbours.
#include <memory>
#include <optional>
#include <string>

#include "platform/Descriptor.h"

namespace klarvesta::fs {

// An open folder handle that pending folders are opened beneath; closed with its last user.
class FolderAnchor {
public:
    explicit FolderAnchor(int fd) : fd_(fd) {}

    int fd() const { return fd_.get(); }

private:
    Descriptor fd_;
};

// A folder still to be read: its path relative to an anchor ("." for the anchor itself).
// Paths stay short: a subfolder whose path would grow too long gets its parent as a new anchor,
// so that a tree of any depth can be read.
struct PendingFolder {
    std::shared_ptr<const FolderAnchor> anchor;
    std::string path;
};

// The root of a tree: the folder at `path`, opened without following a link at its own name.
// nullopt with errno set when it cannot be opened as a folder.
std::optional<PendingFolder> openTreeRoot(const std::string& path);

// A folder of a tree, open for reading.
class TreeFolder {
public:
    explicit TreeFolder(PendingFolder folder);
    TreeFolder(const TreeFolder&) = delete;
    TreeFolder& operator=(const TreeFolder&) = delete;

    bool isOpen() const { return fd_.valid(); }
    // The errno of a failed opening.
    int error() const { return error_; }
    int fd() const { return fd_.get(); }

    // The subfolder `name` of this folder, to be read later; nullopt with errno set when its
    // path is too long and no anchor can be made for it.
    std::optional<PendingFolder> subfolder(const char* name);

private:
    PendingFolder folder_;
    Descriptor fd_;
    int error_ = 0;
    std::shared_ptr<const FolderAnchor> near_;  // this folder as an anchor, made on first need
};

}  // namespace klarvesta::fs
