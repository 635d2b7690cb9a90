/*
 * Does the end processing of a scan. Findings are ordered by path length, and each one whose
 * resolved path equals or lies below an already kept one is dropped. Because an enclosing path is
 * shorter, an outer finding is normally met before the ones inside it. The survivors are then
 * sorted by path.
 */
#include <algorithm>
#include <set>

#include "discovery/ProjectScannerInternal.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace klarvesta::project_scan {
namespace {

// True when `path` or one of its enclosing folders is in `kept`.
bool isAtOrBelowKept(const std::string& path, const std::set<std::string>& kept) {
    // Builds the path one component at a time from the top, checking each enclosing prefix and
    // finally the path itself.
    std::string current;
    for (const auto& component : paths::components(path)) {
        current = paths::append(current, component);
        if (kept.count(current)) return true;
    }
    return false;
}

}  // namespace

void sortByPathLength(std::vector<FolderItem>& items) {
    std::vector<std::pair<std::size_t, FolderItem>> keyed;
    keyed.reserve(items.size());
    // Length counts Unicode scalars, not bytes, so a path with multibyte characters sorts by its
    // character count.
    for (auto& item : items) keyed.emplace_back(text::toScalars(item.path).size(), std::move(item));
    // The stable sort keeps scan order among equal lengths, so the earlier of two findings with
    // the same resolved path is kept.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items.clear();
    for (auto& entry : keyed) items.push_back(std::move(entry.second));
}

std::vector<FolderItem> outermostFindings(std::vector<FolderItem> items) {
    sortByPathLength(items);
    std::set<std::string> kept;
    std::vector<FolderItem> result;
    for (auto& item : items) {
        const std::string resolved = paths::resolveSymlinks(item.path);
        if (isAtOrBelowKept(resolved, kept)) continue;
        kept.insert(resolved);
        result.push_back(std::move(item));
    }
    // The stable sort keeps the earlier of two entries that text::less does not order.
    std::stable_sort(result.begin(), result.end(),
                     [](const FolderItem& a, const FolderItem& b) { return text::less(a.path, b.path); });
    return result;
}

}  // namespace klarvesta::project_scan
