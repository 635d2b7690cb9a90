/*
 * Measures a fixed list of per-tool cache folders below the home folder, in the list's order. Each
 * non-empty folder becomes a finding that is offered selected and recreated empty after removal.
 */
#include "scan/Scanner.h"

#include "platform/FileSystem.h"

namespace klarvesta {

std::vector<FolderItem> Scanner::scanToolCaches(const std::string& home, std::span<const ToolCache> caches,
                                                CleanupCategory category, SafetyTier safetyTier,
                                                const fs::MountTable& mounts) {
    std::vector<FolderItem> findings;
    for (const ToolCache& cache : caches) {
        std::string location = home + std::string(cache.locationSuffix);
        if (!fs::existsUnmounted(location, mounts)) continue;
        std::int64_t size = measureSize(location, mounts);
        // A location that exists but measures 0, such as an empty folder or a listed mount point,
        // gives no finding.
        if (size < 1) continue;
        FolderItem item = makeFinding(std::string(cache.name), location, size, category, safetyTier,
                                      FindingKind::cache, std::string(cache.subtitle));
        item.isSelected = true;
        item.recreateFolderAfterDelete = true;
        findings.push_back(std::move(item));
    }
    return findings;
}

}  // namespace klarvesta
