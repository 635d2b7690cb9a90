#pragma once
#include <string>
#include <vector>

#include "model/FolderItem.h"

namespace klarvesta {

// The warnings the confirmation sheet shows, in their fixed order (never empty).
[[nodiscard]] std::vector<std::string> cleanupWarnings(const std::vector<FolderItem>& items);

[[nodiscard]] bool containsDistributionArtifacts(const std::vector<FolderItem>& items);

// False for an empty list or one with a restricted finding; otherwise true unless
// distribution artifacts are included without the acknowledgment.
[[nodiscard]] bool isCleanupConfirmable(const std::vector<FolderItem>& items, bool acknowledgedArtifacts);

}  // namespace klarvesta
