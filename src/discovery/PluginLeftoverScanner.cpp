// The leftover scan: candidate rules, the refusal to assume an absent owner, and the
// checks of each candidate folder.
#include "discovery/PluginLeftoverScanner.h"
#include "discovery/PluginLeftoverScannerInternal.h"

#include <algorithm>

#include "model/AllocatedSize.h"
#include "model/FindingSort.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

// Given when an owner might sit in a place that could not be inspected; the scan then suggests
// nothing.
constexpr const char* kSkipWarning =
    "Possible plugin leftover checks were skipped because some plugin or application locations could not be "
    "inspected. No absence of an owner is assumed.";
// At most this many inventory warnings follow the skip warning: out of eight, the first five in
// the order met are shown.
constexpr std::size_t kMaxInventoryWarnings = 5;

std::string protectedWarning(const std::string& path) {
    return "Left untouched: " + path + " contains protected content, links, or unreadable files.";
}

// Rules with an existing folder and no installed owner (tested once, at the first such folder).
std::vector<const plugin_leftover::Rule*> candidateRules(const std::string& home,
                                                        const std::vector<AudioPluginMetadata>& plugins,
                                                        const plugin_leftover::ApplicationInventory& inventory,
                                                        const fs::MountTable& mounts) {
    std::vector<const plugin_leftover::Rule*> candidates;
    for (const auto& rule : plugin_leftover::rules()) {
        // A rule path that is a mount point counts as absent, and a rule with no existing path is
        // never a candidate, whatever its owners.
        bool anyExists = std::any_of(rule.paths.begin(), rule.paths.end(), [&](const std::string& path) {
            return fs::existsUnmounted(paths::append(home, path), mounts);
        });
        if (anyExists && !rule.hasInstalledOwner(plugins, inventory.bundleIdentifiers, inventory.normalizedNames))
            candidates.push_back(&rule);
    }
    return candidates;
}

// A real folder (not reached through a link) that exists and is no mount point.
bool isPlainFolder(const std::string& path, const fs::MountTable& mounts) {
    // The standardised and resolved paths differ when a component is a link, such as a linked
    // Library/Caches; such a folder is skipped without a warning. The type check then rejects a
    // file at the path.
    if (!fs::existsUnmounted(path, mounts) || paths::standardize(path) != paths::resolveSymlinks(path)) return false;
    auto info = fs::itemInfo(path);
    return info && info->type == fs::ItemType::directory;
}

void addFindingsOfRule(const plugin_leftover::Rule& rule, const std::string& home,
                       const PluginLeftoverEnvironment& environment, const fs::MountTable& mounts,
                       DiscoveryResult& result) {
    for (const auto& relativePath : rule.paths) {
        std::string candidate = paths::append(home, relativePath);
        if (!isPlainFolder(candidate, mounts)) continue;
        // A protected folder is reported but is neither measured nor suggested.
        if (plugin_leftover::containsProtectedContent(candidate)) {
            result.warnings.push_back(protectedWarning(candidate));
            continue;
        }
        StorageMeasurement measurement = allocatedSize(candidate);
        // An empty folder, or one measured only in part, gives no finding, so a suggestion never
        // carries a partial size.
        if (measurement.bytes <= 0 || !measurement.isComplete) continue;
        result.items.push_back(plugin_leftover::makePluginLeftoverFinding(rule, relativePath, candidate,
                                                                          measurement.bytes, environment));
    }
}

}  // namespace

DiscoveryResult PluginLeftoverScanner::scan(const std::vector<std::string>& pluginWarnings,
                                            const std::vector<AudioPluginMetadata>& installedPlugins,
                                            const PluginLeftoverEnvironment& environment,
                                            const fs::MountTable& mounts) {
    // The inventory is gathered before the candidate test, because application identifiers and
    // names are signs of an owner.
    auto inventory = plugin_leftover::applicationInventory(environment.applicationPaths);
    // Home is resolved here so that isPlainFolder's link test is not tripped by a link at or above
    // the home folder itself.
    std::string home = paths::resolveSymlinks(environment.homePath);
    auto candidates = candidateRules(home, installedPlugins, inventory, mounts);

    DiscoveryResult result;
    // With no candidate there is no output at all, not even the inventory's warnings.
    if (candidates.empty()) return result;
    // A single plug-in warning or a single uninspected application place blocks all findings,
    // since an owner there cannot be ruled out.
    if (!pluginWarnings.empty() || !inventory.isComplete) {
        result.warnings.push_back(kSkipWarning);
        std::size_t shown = std::min(inventory.warnings.size(), kMaxInventoryWarnings);
        result.warnings.insert(result.warnings.end(), inventory.warnings.begin(),
                               inventory.warnings.begin() + static_cast<std::ptrdiff_t>(shown));
        return result;
    }
    for (const auto* rule : candidates) addFindingsOfRule(*rule, home, environment, mounts, result);
    sortBySizeThenPath(result.items);
    return result;
}

}  // namespace klarvesta
