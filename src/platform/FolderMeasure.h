#pragma once
// One folder of a tree measurement: opened beneath a handle of the tree, the allocated bytes of
// its regular files added up, its subfolders handed back to be read later (by any thread).
#include <cstdint>
#include <vector>

#include "platform/MountIdentity.h"
#include "platform/TreeFolder.h"

namespace klarvesta::fs {

// What has been counted so far.
struct Tally {
    std::int64_t bytes = 0;
    bool isComplete = true;
};

// Reads `folder` once: adds the allocated bytes (st_blocks * 512) of its regular files to
// `tally` and appends its subfolders to `subfolders`. The entry type of the listing decides
// first; only entries without one are looked up, through their own handle once they were found
// on `treeMount`. Links are never followed, FIFOs, sockets and devices add nothing. A subfolder
// or an entry on another mounted file system than `treeMount` (a bind mount too) is not handed
// back. Such a mount point, and any folder or entry that cannot be opened or inspected, makes
// `tally` incomplete.
void measureFolder(PendingFolder folder, const MountKey& treeMount, Tally& tally,
                   std::vector<PendingFolder>& subfolders);

}  // namespace klarvesta::fs
