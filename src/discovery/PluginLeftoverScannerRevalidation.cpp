// The re-check of a leftover finding just before removal: every test of the scan, repeated
// against the file system as it is now.
#include <algorithm>

#include "discovery/AudioPluginScannerInternal.h"
#include "discovery/PluginLeftoverScanner.h"
#include "discovery/PluginLeftoverScannerInternal.h"
#include "model/Refusal.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

constexpr const char* kRuleUnavailable = "The leftover rule is unavailable. Rescan before removal.";
constexpr const char* kNoLongerMatches =
    "The target no longer matches its product-specific leftover rule. Rescan before removal.";
constexpr const char* kOwnershipUnchecked =
    "Plugin or application ownership could not be checked completely. This possible leftover was left untouched.";
constexpr const char* kOwnerInstalled =
    "A matching plugin or companion app is now installed. This possible leftover was left untouched; rescan to "
    "refresh the finding.";
constexpr const char* kProtectedContent =
    "The folder now contains protected content, links, or unreadable files and was left untouched.";

const plugin_leftover::Rule* ruleWithID(const std::string& id) {
    const auto& rules = plugin_leftover::rules();
    auto it = std::find_if(rules.begin(), rules.end(), [&](const plugin_leftover::Rule& r) { return r.id == id; });
    return it == rules.end() ? nullptr : &*it;
}

bool pathMatchesRule(const plugin_leftover::Rule& rule, const std::string& home, const std::string& path) {
    return std::any_of(rule.paths.begin(), rule.paths.end(), [&](const std::string& relativePath) {
        return paths::standardize(paths::append(home, relativePath)) == path;
    });
}

// The fresh owner search; nothing when it could not inspect every place.
std::optional<Refusal> ownershipRefusal(const plugin_leftover::Rule& rule, const std::string& home,
                                        const PluginLeftoverEnvironment& environment, const fs::MountTable& mounts) {
    auto plugins = audio_plugin::scan(audio_plugin::locations(home, paths::standardize(environment.sharedLibraryPath)),
                                      /*includeItems=*/false, mounts);
    auto inventory = plugin_leftover::applicationInventory(environment.applicationPaths);
    if (!plugins.warnings.empty() || !inventory.isComplete) return Refusal{kOwnershipUnchecked};
    if (rule.hasInstalledOwner(plugins.installedIdentities, inventory.bundleIdentifiers, inventory.normalizedNames))
        return Refusal{kOwnerInstalled};
    return std::nullopt;
}

// Why the finding may no longer be removed, checked in the order a user can act on.
std::optional<Refusal> removalRefusal(const FolderItem& item, const fs::MountTable& mounts) {
    if (!item.pluginLeftover) return Refusal{kRuleUnavailable};
    const plugin_leftover::Rule* rule = ruleWithID(item.pluginLeftover->ruleID);
    if (rule == nullptr) return Refusal{kRuleUnavailable};

    const PluginLeftoverEnvironment& environment = item.pluginLeftover->environment;
    std::string home = paths::resolveSymlinks(environment.homePath);
    if (!pathMatchesRule(*rule, home, item.path)) return Refusal{kNoLongerMatches};
    if (auto refusal = ownershipRefusal(*rule, home, environment, mounts)) return refusal;
    if (plugin_leftover::containsProtectedContent(item.path)) return Refusal{kProtectedContent};
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> PluginLeftoverScanner::revalidate(const FolderItem& item, const fs::MountTable& mounts) {
    return removalRefusal(item, mounts);
}

}  // namespace klarvesta
