#pragma once
#include <string>

#include "model/StorageMeasurement.h"

namespace klarvesta {

// The allocated (on-disk) bytes of a file, or the sum over the regular files of a folder
// tree (hidden files and package contents included), measured on the shared worker threads.
// Symbolic links are never followed, also not at the top, and other mounted file systems inside
// the tree are not entered. An unreadable entry, or a mount point inside the tree, makes the
// result incomplete; the walk goes on.
StorageMeasurement allocatedSize(const std::string& path);

}  // namespace klarvesta
