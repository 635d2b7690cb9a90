#pragma once
// One folder of a tree measurement: opened beneath a handle of the tree, the allocated bytes of
// its regular files added up, its subfolders handed back to be listed later (by any thread).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/MountIdentity.h"

namespace klarvesta::fs {

// An open folder handle that pending folders are opened beneath; closed with its last user.
class FolderAnchor {
public:
    explicit FolderAnchor(int fd) : fd_(fd) {}

    int fd() const { return fd_.get(); }

private:
    Descriptor fd_;
};

// A folder still to be listed: its path relative to an anchor ("." for the anchor itself).
// Paths stay short: a subfolder whose path would grow too long gets its parent as a new anchor,
// so that a tree of any depth can be listed.
struct PendingFolder {
    std::shared_ptr<const FolderAnchor> anchor;
    std::string path;
};

// What has been counted so far.
struct Tally {
    std::int64_t bytes = 0;
    bool isComplete = true;
};

// Lists `folder` once: adds the allocated bytes (st_blocks * 512) of its regular files to
// `tally` and appends its subfolders to `subfolders`. The entry type of the listing decides
// first; only entries without one are looked up. Links are never followed, FIFOs, sockets and
// devices add nothing. A subfolder on another mounted file system than `treeMount` (a bind mount
// too) is not handed back. Such a mount point, and any folder or entry that cannot be opened or
// inspected, makes `tally` incomplete.
void measureFolder(const PendingFolder& folder, const MountKey& treeMount, Tally& tally,
                   std::vector<PendingFolder>& subfolders);

}  // namespace klarvesta::fs
