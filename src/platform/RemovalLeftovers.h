#pragma once
// What a stopped permanent removal leaves behind: its private staging folder
// (RemovalStaging.h) beside the item's place, holding what was not yet removed of the item.
// The removal recorded that folder's identity in this user's removal records
// (RemovalRecords.h) before it moved anything in, so the next removal in the same folder can
// tell it from every other folder, and finishes it.
#include <string>
#include <vector>

#include "platform/Failure.h"

namespace klarvesta::fs {

// What finishStoppedRemovals did.
struct LeftoverSweep {
    int finished = 0;               // staging folders emptied and removed
    std::vector<Failure> failures;  // one per staging folder that could not be finished
};

// Empties and removes the staging folders that stopped removals of this user left in the
// folder at `folderPath`. The caller holds the removal lock that RemovalLock.h takes for that
// folder. Only a folder that all of these hold for is touched:
// - a record of this user names its path, directly in `folderPath`;
// - what holds that path now has the identity recorded (device, inode, and birth time where
//   the file system keeps one), lies on the mount of `folderPath` and is a folder; a record
//   whose path names another object, or nothing, is forgotten;
// - no removal uses it now: removals hold an flock on their staging folder while they use it,
//   and one that cannot be taken at once leaves the folder to its removal.
// Neither its name, owner, mode nor contents count (anyone who may rename entries in the folder
// can arrange them), and the folder need not be listed (so a folder that may be written to but
// not read is served). Each is emptied as removeItem empties an item (links removed as links,
// never followed; no folder of another mount entered), removed while its name still names it,
// and its record forgotten. Anything else is left alone, and is neither finished nor a failure.
LeftoverSweep finishStoppedRemovals(const std::string& folderPath);

}  // namespace klarvesta::fs
