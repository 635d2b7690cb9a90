#pragma once
#include <string>

#include "model/StorageMeasurement.h"

namespace klarvesta {

// The allocated (on-disk) bytes of a file, or the sum over the regular files of a folder
// tree (hidden files and package contents included). Symbolic links are never followed,
// also not at the top. An unreadable entry makes the result incomplete; the walk goes on.
StorageMeasurement allocatedSize(const std::string& path);

}  // namespace klarvesta
