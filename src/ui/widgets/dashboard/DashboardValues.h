#pragma once
// The values the main window's views compute from the findings and the volume figures. Pure
// functions: the widgets only show what these return.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/AudioPlugin.h"
#include "model/CleanupCategory.h"
#include "model/DiskSpaceInfo.h"
#include "model/FolderItem.h"
#include "model/SafetyTier.h"

namespace klarvesta {

// ---- Dashboard header (usage bar, legend, capsule) ----

// Sum of `size` over the selected findings without a removal restriction.
std::int64_t dashboardSelectedBytes(const std::vector<FolderItem>& items);

// total - free, never below 0.
std::int64_t usedBytes(const DiskSpaceInfo& info);

struct UsageBarFractions {
    double usedOnly = 0;  // used space that is not selected; never negative
    double selected = 0;  // may exceed 1
};
UsageBarFractions usageBarFractions(const DiskSpaceInfo& info, std::int64_t selectedBytes);

// Widths of the two segments for a bar `barWidth` wide: the blue part (0 when not a positive
// number) and the green part (0 when nothing is selected, else at least 4).
double usedSegmentWidth(const UsageBarFractions& fractions, double barWidth);
double selectedSegmentWidth(const UsageBarFractions& fractions, double barWidth);
// What the usage bar shows, as text for screen readers: "Disk usage: <used> used, <selected>
// selected, <free> free", the selected part only when 1 byte or more is selected (as in the legend).
std::string usageBarDescription(const DiskSpaceInfo& info, std::int64_t selectedBytes);

// True when a finding of `category` is in `items`.
bool containsCategory(const std::vector<FolderItem>& items, CleanupCategory category);

// ---- Category sections ----

// Positions of the findings of `category`, in list order.
std::vector<int> categoryIndices(const std::vector<FolderItem>& items, CleanupCategory category);

struct CategorySectionValues {
    std::int64_t total = 0;         // every finding of the section
    std::vector<int> unrestricted;  // positions without a removal restriction
    bool checkboxValue = false;     // every unrestricted finding selected (and there is one)
};
CategorySectionValues categorySectionValues(const std::vector<FolderItem>& items, const std::vector<int>& indices);

// "Select or deselect all items in <title>".
std::string categoryCheckboxTooltip(CleanupCategory category);

// ---- Plug-in groups ----

struct GroupedIndices {
    std::string key;
    std::vector<int> indices;  // section order
};
// Group key of every position (metadata's resolved key, else bundle key, else name key; a
// finding without metadata is keyed by its path). Keys appear in order of first use.
std::vector<GroupedIndices> groupIndices(const std::vector<int>& indices, const std::vector<FolderItem>& items);
// One group per key: members by size descending then path, and their total.
std::vector<AudioPluginGroup> makeGroups(const std::vector<GroupedIndices>& grouped,
                                         const std::vector<FolderItem>& items);
// Largest total first; equal totals by id ascending.
void sortPluginGroups(std::vector<AudioPluginGroup>& groups);

// The metadata the group's heading is drawn from: the first member with a declared, known
// vendor, else the first member with metadata; nothing when no member has metadata.
std::optional<AudioPluginMetadata> groupRepresentative(const AudioPluginGroup& group,
                                                       const std::vector<FolderItem>& items);
// "<kind>: <vendor><match>" under the group's product name.
std::string pluginGroupVendorLine(const AudioPluginMetadata& representative);
// The members' format labels, unique, sorted, joined with " · ".
std::string pluginGroupFormats(const AudioPluginGroup& group, const std::vector<FolderItem>& items);

// ---- Finding row ----

struct TierBadge {
    std::string text;
    enum class Tint { green, blue, orange, red } tint;
};
TierBadge tierBadge(SafetyTier tier);
// "<format> · Version <version> · <installation>".
std::string pluginInstallationLine(const AudioPluginMetadata& metadata);

// ---- Bottom bar and alerts ----

// "<n> item<s> selected".
std::string selectionSummaryText(std::int64_t count);
// "Clean Selected (<size>)".
std::string cleanButtonText(std::int64_t selectedBytes);
// The body of "New Version Available".
std::string updateAvailableMessage(const std::string& latestVersion, const std::string& currentVersion,
                                   const std::string& releaseNotes);
// The body of "You're Up to Date".
std::string upToDateMessage(const std::string& currentVersion);

}  // namespace klarvesta
