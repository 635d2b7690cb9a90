#pragma once
// What a stopped permanent removal leaves behind: its private staging folder
// (RemovalStaging.h) beside the item's place, holding what was not yet removed of the item.
// Nothing else knows of such a folder, so the next removal in the same folder finishes it.
#include <string>
#include <vector>

#include "platform/Failure.h"

namespace klarvesta::fs {

// True for a name of the shape RemovalStaging gives its folders:
// ".klarvesta-removing-<name>-<16 lower-case hexadecimal digits>", <name> not empty.
bool isStagingFolderName(const std::string& name);

// What finishStoppedRemovals did.
struct LeftoverSweep {
    int finished = 0;               // staging folders emptied and removed
    std::vector<Failure> failures;  // one per staging folder that could not be finished
};

// Empties and removes the staging folders that stopped removals of this user left in the
// folder open as `folder` (a handle opened for reading; `folderPath` names it in failures).
// The caller holds that folder's removal lock (RemovalLock.h), so no running removal's staging
// folder is among them. Only an entry that is all of these is touched:
// - named as isStagingFolderName says;
// - a real folder (never a link), on the same mount as `folder`;
// - owned by this user, mode 0700 exactly (no access for anyone else);
// - holding nothing, or one item whose name the folder's name was made from.
// Each is emptied as removeItem empties an item (links removed as links, never followed; no
// folder of another mount entered), then removed while its name still names it. Anything else
// is left alone, and is neither finished nor a failure.
LeftoverSweep finishStoppedRemovals(int folder, const std::string& folderPath);

}  // namespace klarvesta::fs
