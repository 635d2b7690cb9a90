#pragma once
#include <string>

#include "model/AudioPlugin.h"
#include "model/FolderItem.h"
#include "model/StorageMeasurement.h"

namespace klarvesta {

// The review text of a plug-in finding, with its notes on components, an inferred publisher,
// missing metadata and a partial size, in that order.
[[nodiscard]] std::string audioPluginSubtitle(const AudioPluginMetadata& metadata, bool infoPlistMissing,
                                              bool sizeIsPartial);

// The finding of an installed bundle at `bundlePath` (its resolved path) measured as given.
[[nodiscard]] FolderItem makeAudioPluginFinding(const std::string& bundlePath, const AudioPluginMetadata& metadata,
                                                bool infoPlistMissing, const StorageMeasurement& measurement);

}  // namespace klarvesta
