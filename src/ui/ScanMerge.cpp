/*
 * Builds the window's list from one scan. rememberSelections captures the current selections by
 * comparison key before the scan. mergeScanFindings then joins system and project findings, drops
 * excluded and repeated paths, and reapplies those selections. mergeScan runs the merge for a
 * worker and returns its inputs alongside, so the caller can merge again under different
 * exclusions.
 */
#include "ui/ScanMerge.h"

#include <unordered_set>

#include "ui/ExclusionRule.h"

namespace klarvesta {
namespace {

// `key` is the comparison key of the finding's path.
void restoreSelection(FolderItem& item, const std::string& key, const RememberedSelections& remembered) {
    auto found = remembered.find(key);
    if (found == remembered.end()) return;
    // A restricted finding is deselected even if it was selected before: a remembered true
    // together with a restriction gives false.
    item.isSelected = found->second && !item.removalRestriction.has_value();
}

}  // namespace

RememberedSelections rememberSelections(const std::vector<FolderItem>& items) {
    RememberedSelections remembered;
    // emplace keeps the first entry for a key, so a later finding with an equivalent path does not
    // override it.
    for (const auto& item : items) remembered.emplace(pathComparisonKey(item.path), item.isSelected);
    return remembered;
}

std::vector<FolderItem> mergeScanFindings(std::vector<FolderItem> systemFindings,
                                          std::vector<FolderItem> projectFindings,
                                          const std::vector<std::string>& excludedPaths,
                                          const RememberedSelections& remembered) {
    std::vector<FolderItem> merged = std::move(systemFindings);
    merged.insert(merged.end(), std::make_move_iterator(projectFindings.begin()),
                  std::make_move_iterator(projectFindings.end()));

    std::vector<FolderItem> kept;
    kept.reserve(merged.size());
    std::unordered_set<std::string> seenPaths;
    for (auto& item : merged) {
        // Exclusion is checked before the repeat check, so an excluded finding never claims a key
        // in seenPaths.
        if (isExcluded(item.path, excludedPaths)) continue;
        const auto [key, isFirst] = seenPaths.insert(pathComparisonKey(item.path));
        if (!isFirst) continue;
        // `key` refers to the element inside the set, which stays valid while the loop inserts
        // further keys.
        restoreSelection(item, *key, remembered);
        kept.push_back(std::move(item));
    }
    return kept;
}

MergedScan mergeScan(std::vector<FolderItem> systemFindings, DiscoveryResult projects,
                     std::vector<std::string> excludedPaths, const RememberedSelections& remembered) {
    MergedScan merged;
    merged.items = mergeScanFindings(systemFindings, projects.items, excludedPaths, remembered);
    merged.projectWarnings = std::move(projects.warnings);
    merged.excludedPaths = std::move(excludedPaths);
    merged.systemFindings = std::move(systemFindings);
    merged.projectFindings = std::move(projects.items);
    return merged;
}

}  // namespace klarvesta
