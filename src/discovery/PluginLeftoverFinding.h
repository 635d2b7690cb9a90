#pragma once
#include <cstdint>
#include <string>

#include "discovery/PluginLeftoverRule.h"
#include "model/FolderItem.h"
#include "model/PluginLeftover.h"

namespace klarvesta {

// The finding of a leftover folder at `folderPath`, found through `relativePath` of `rule`.
[[nodiscard]] FolderItem makePluginLeftoverFinding(const PluginLeftoverRule& rule, const std::string& relativePath,
                                                   const std::string& folderPath, std::int64_t bytes,
                                                   const PluginLeftoverEnvironment& environment);

}  // namespace klarvesta
