#pragma once
// Mount tables written for a test, as the kernel writes /proc/self/mountinfo.
#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace klarvesta::testing {

// A complete table listing the root and `mountPoints` (a space in a path written as "\040").
fs::MountTable mountTableListing(const std::vector<std::string>& mountPoints);

}  // namespace klarvesta::testing
