/*
 * Builds the common base of a finding.
 */
#include "model/FolderItem.h"

#include "platform/Paths.h"

namespace klarvesta {

FolderItem makeFinding(const std::string& name, const std::string& candidatePath, std::int64_t size,
                       CleanupCategory category, SafetyTier safetyTier, FindingKind kind,
                       const std::string& subtitle) {
    FolderItem item;
    item.id = Uuid::random();
    item.name = name;
    item.path = paths::standardize(candidatePath);
    // The snapshot is taken of the standardized path, which the cleanup engine later compares
    // against; a missing item or a link leaves it empty.
    item.snapshot = FileSnapshot::capture(item.path);
    item.size = size;
    item.category = category;
    item.safetyTier = safetyTier;
    item.subtitle = subtitle;
    item.kind = kind;
    return item;
}

}  // namespace klarvesta
