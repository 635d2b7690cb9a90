/*
 * Holds the dashboard's pure computations over the findings and the disk figures, with no widgets
 * and no state. They cover selected totals, usage-bar fractions and segment widths, category
 * positions and checkbox values, plug-in grouping and ordering, and the texts shown for these.
 * Findings are addressed by their position in the items vector, and the helpers that take
 * positions skip any outside it. Grouping runs in steps: categoryIndices gives a category's
 * positions, and groupIndices buckets them by key in first-seen order. makeGroups then orders each
 * group's members and sums their sizes, and sortPluginGroups orders the groups by size.
 */
#include "ui/widgets/dashboard/DashboardValues.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "model/ByteSizeText.h"

namespace klarvesta {

namespace {

// This is the minimum width, in pixels, of a non-empty selected segment, so a tiny selection on a
// large disk still shows.
constexpr double kMinimumSelectedWidth = 4;
constexpr const char* kUnknownVendor = "Unknown vendor";

// The sign is checked first, so the cast to size_t only ever sees non-negative values.
bool isValidPosition(int position, const std::vector<FolderItem>& items) {
    return position >= 0 && static_cast<std::size_t>(position) < items.size();
}

// A finding that is not a plug-in is keyed by its own path, so it forms a group of one unless
// another finding has the same path. A plug-in uses, in order, its resolved key, then its
// bundle-derived key, then its name-derived key.
std::string groupKey(const FolderItem& item) {
    if (!item.audioPlugin) return item.path;
    const AudioPluginMetadata& metadata = *item.audioPlugin;
    if (metadata.resolvedGroupKey) return *metadata.resolvedGroupKey;
    if (auto bundleKey = metadata.bundleGroupKey()) return *bundleKey;
    return metadata.nameGroupKey();
}

// The members' metadata in member order.
std::vector<AudioPluginMetadata> memberMetadata(const AudioPluginGroup& group, const std::vector<FolderItem>& items) {
    std::vector<AudioPluginMetadata> collected;
    // Positions outside `items`, and members without plug-in metadata, are skipped. The result can
    // therefore be shorter than group.indices, or empty.
    for (int position : group.indices)
        if (isValidPosition(position, items) && items[position].audioPlugin)
            collected.push_back(*items[position].audioPlugin);
    return collected;
}

}  // namespace

// Restricted findings add nothing even when marked selected. This matches Dashboard::setSelection,
// which never selects them.
std::int64_t dashboardSelectedBytes(const std::vector<FolderItem>& items) {
    std::int64_t total = 0;
    for (const auto& item : items)
        if (item.isSelected && !item.removalRestriction) total += item.size;
    return total;
}

// The result is clamped at zero, so figures where free exceeds total give 0 used instead of a
// negative size.
std::int64_t usedBytes(const DiskSpaceInfo& info) { return std::max<std::int64_t>(0, info.totalBytes - info.freeBytes); }

UsageBarFractions usageBarFractions(const DiskSpaceInfo& info, std::int64_t selectedBytes) {
    // A total below 1 would make every fraction meaningless, so default fractions are returned
    // without dividing.
    if (info.totalBytes < 1) return {};
    const double total = static_cast<double>(info.totalBytes);
    const double used = static_cast<double>(usedBytes(info)) / total;
    UsageBarFractions fractions;
    // The selected part is carved out of the used part. With 500 GB total, 300 GB used and 50 GB
    // selected, selected is 0.1 and usedOnly is 0.6 − 0.1 = 0.5.
    fractions.selected = static_cast<double>(selectedBytes) / total;
    fractions.usedOnly = used - fractions.selected;
    if (!(fractions.usedOnly >= 0)) fractions.usedOnly = 0;  // negative or not a number
    return fractions;
}

double usedSegmentWidth(const UsageBarFractions& fractions, double barWidth) {
    const double width = fractions.usedOnly * barWidth;
    return width >= 0 ? width : 0;
}

double selectedSegmentWidth(const UsageBarFractions& fractions, double barWidth) {
    // Zero, a negative or NaN selection draws nothing. Anything above zero is at least 4 wide:
    // 0.001 of a 300 wide bar is 0.3, and it is drawn 4 wide.
    if (!(fractions.selected > 0)) return 0;
    return std::max(fractions.selected * barWidth, kMinimumSelectedWidth);
}

std::string usageBarDescription(const DiskSpaceInfo& info, std::int64_t selectedBytes) {
    std::string text = "Disk usage: " + formatByteCount(usedBytes(info)) + " used, ";
    // The selected part is named only for a positive count, matching the header's capsule.
    if (selectedBytes >= 1) text += formatByteCount(selectedBytes) + " selected, ";
    return text + formatByteCount(info.freeBytes) + " free";
}

bool containsCategory(const std::vector<FolderItem>& items, CleanupCategory category) {
    return std::any_of(items.begin(), items.end(), [category](const FolderItem& item) { return item.category == category; });
}

std::vector<int> categoryIndices(const std::vector<FolderItem>& items, CleanupCategory category) {
    std::vector<int> positions;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].category == category) positions.push_back(static_cast<int>(i));
    return positions;
}

// Restricted findings still add to total, but only unrestricted positions go into the list the
// checkbox toggles. The checkbox is on only when at least one unrestricted finding exists and all
// of them are selected, so a section holding only restricted findings shows it off.
CategorySectionValues categorySectionValues(const std::vector<FolderItem>& items, const std::vector<int>& indices) {
    CategorySectionValues values;
    bool allSelected = true;
    for (int position : indices) {
        if (!isValidPosition(position, items)) continue;
        const FolderItem& item = items[position];
        values.total += item.size;
        if (item.removalRestriction) continue;
        values.unrestricted.push_back(position);
        allSelected = allSelected && item.isSelected;
    }
    values.checkboxValue = !values.unrestricted.empty() && allSelected;
    return values;
}

std::string categoryCheckboxTooltip(CleanupCategory category) {
    return "Select or deselect all items in " + title(category);
}

// Groups keep the order in which their first member appears in `indices`; the map only records
// each key's slot. Positions 0, 1, 2 with keys A, B, A give group A [0, 2], then group B [1].
std::vector<GroupedIndices> groupIndices(const std::vector<int>& indices, const std::vector<FolderItem>& items) {
    std::vector<GroupedIndices> groups;
    std::unordered_map<std::string, std::size_t> slotOfKey;
    for (int position : indices) {
        if (!isValidPosition(position, items)) continue;
        std::string key = groupKey(items[position]);
        auto [slot, inserted] = slotOfKey.try_emplace(key, groups.size());
        // The key is moved only after try_emplace has copied it into the map, so the map keeps its
        // own copy.
        if (inserted) groups.push_back({std::move(key), {}});
        groups[slot->second].indices.push_back(position);
    }
    return groups;
}

// Each group's id is its grouping key. Its members are re-checked against `items`, ordered by
// AudioPluginGroup::memberPrecedes, and their sizes are summed into totalBytes.
std::vector<AudioPluginGroup> makeGroups(const std::vector<GroupedIndices>& grouped,
                                         const std::vector<FolderItem>& items) {
    std::vector<AudioPluginGroup> groups;
    for (const auto& entry : grouped) {
        AudioPluginGroup group;
        group.id = entry.key;
        for (int position : entry.indices)
            if (isValidPosition(position, items)) group.indices.push_back(position);
        std::sort(group.indices.begin(), group.indices.end(),
                  [&items](int a, int b) { return AudioPluginGroup::memberPrecedes(a, b, items); });
        for (int position : group.indices) group.totalBytes += items[position].size;
        groups.push_back(std::move(group));
    }
    return groups;
}

void sortPluginGroups(std::vector<AudioPluginGroup>& groups) {
    // The largest total comes first. Equal totals fall back to id, so the order does not depend on
    // the order of the input.
    std::stable_sort(groups.begin(), groups.end(), [](const AudioPluginGroup& a, const AudioPluginGroup& b) {
        if (a.totalBytes != b.totalBytes) return a.totalBytes > b.totalBytes;
        return a.id < b.id;
    });
}

std::optional<AudioPluginMetadata> groupRepresentative(const AudioPluginGroup& group,
                                                       const std::vector<FolderItem>& items) {
    const std::vector<AudioPluginMetadata> collected = memberMetadata(group, items);
    if (collected.empty()) return std::nullopt;
    // The first member whose vendor is stated rather than inferred, and is not the unknown
    // placeholder, is preferred. When no member qualifies, the first member is used, so the result
    // is empty only when no member has metadata.
    for (const auto& metadata : collected)
        if (!metadata.vendorIsInferred && metadata.vendor != kUnknownVendor) return metadata;
    return collected.front();
}

std::string pluginGroupVendorLine(const AudioPluginMetadata& representative) {
    const std::string kind = representative.vendorIsInferred ? "Bundle publisher" : "Vendor";
    // A plug-in without a bundle identifier is marked as matched by name only.
    const std::string match = representative.bundleIdentifier ? "" : " \u00B7 Name-only match";
    return kind + ": " + representative.vendor + match;
}

std::string pluginGroupFormats(const AudioPluginGroup& group, const std::vector<FolderItem>& items) {
    // A std::set drops duplicate formats and sorts them, so two members of the same format list it
    // once.
    std::set<std::string> labels;
    for (const auto& metadata : memberMetadata(group, items)) labels.insert(rawValue(metadata.format));
    std::string joined;
    for (const auto& label : labels) joined += (joined.empty() ? "" : " \u00B7 ") + label;
    return joined;
}

TierBadge tierBadge(SafetyTier tier) {
    switch (tier) {
        case SafetyTier::safe: return {"Recognized Cache", TierBadge::Tint::green};
        case SafetyTier::developer: return {"Regenerable / Review", TierBadge::Tint::blue};
        // The caution case breaks out of the switch to the Review badge below, which is also
        // returned for any value not listed.
        case SafetyTier::caution: break;
    }
    return {"Review", TierBadge::Tint::orange};
}

std::string pluginInstallationLine(const AudioPluginMetadata& metadata) {
    const std::string installation = metadata.isShared ? "Shared installation" : "User installation";
    return rawValue(metadata.format) + " \u00B7 Version " + metadata.version + " \u00B7 " + installation;
}

std::string selectionSummaryText(std::int64_t count) {
    // The plural is used except for exactly 1, so a count of 0 gives "0 items selected".
    return std::to_string(count) + " item" + (count == 1 ? "" : "s") + " selected";
}

std::string cleanButtonText(std::int64_t selectedBytes) {
    return "Clean Selected (" + formatByteCount(selectedBytes) + ")";
}

std::string updateAvailableMessage(const std::string& latestVersion, const std::string& currentVersion,
                                   const std::string& releaseNotes) {
    return "Klarvesta " + latestVersion + " is now available (you have " + currentVersion + ").\n\n" + releaseNotes;
}

std::string upToDateMessage(const std::string& currentVersion) {
    return "Klarvesta " + currentVersion + " is currently the newest version available.";
}

}  // namespace klarvesta
