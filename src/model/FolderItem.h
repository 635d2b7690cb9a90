#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "model/AdobeCache.h"
#include "model/AudioPlugin.h"
#include "model/CleanupCategory.h"
#include "model/FileSnapshot.h"
#include "model/FindingKind.h"
#include "model/PluginLeftover.h"
#include "model/SafetyTier.h"
#include "platform/Uuid.h"

namespace klarvesta {

// One finding: a file or folder the user may reclaim, with what the cleanup engine needs
// to test it again before removal. Fields in declaration order.
struct FolderItem {
    Uuid id;
    std::string name;
    std::string path;  // absolute, standardized
    std::optional<FileSnapshot> snapshot;
    std::int64_t size = 0;
    CleanupCategory category = CleanupCategory::safeCaches;
    SafetyTier safetyTier = SafetyTier::safe;
    std::string subtitle;
    bool isSelected = false;
    bool recreateFolderAfterDelete = false;
    std::optional<std::string> cliCommand;
    bool requiresSudo = false;
    FindingKind kind = FindingKind::cache;
    std::optional<std::string> projectPath;
    std::optional<AudioPluginMetadata> audioPlugin;
    std::optional<PluginLeftoverContext> pluginLeftover;
    std::optional<AdobeCacheType> adobeCacheType;
    std::optional<std::string> removalRestriction;
    std::optional<std::string> aerialAssetID;
    std::optional<std::string> aerialSelectionStorePath;

    bool operator==(const FolderItem&) const = default;
};

// The common start of every builder: a new random id, the standardized path (links not
// resolved), the snapshot of that path, and the measured size. Every other field is at its
// default (optionals absent, booleans false); the builder fills in the rest.
FolderItem makeFinding(const std::string& name, const std::string& candidatePath, std::int64_t size,
                       CleanupCategory category, SafetyTier safetyTier, FindingKind kind,
                       const std::string& subtitle);

}  // namespace klarvesta
