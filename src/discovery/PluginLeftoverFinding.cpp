// The finding of a leftover folder and its review text.
#include "discovery/PluginLeftoverScannerInternal.h"

namespace klarvesta {
namespace {

// Every rule gets the same review text, and only the word differs: "log" gives "Matched a
// product-specific log path. ..." and then the shared cautions.
std::string subtitleFor(const std::string& word) {
    return "Matched a product-specific " + word +
           " path. No matching plugin or companion app was found in the standard locations checked. Related vendor "
           "plugins also prevent this suggestion. Custom plugin locations or apps elsewhere may still use these "
           "files; inspect before removal. Preset, license, sample-library, and shared support folders are "
           "excluded.";
}

}  // namespace

FolderItem plugin_leftover::makePluginLeftoverFinding(const Rule& rule, const std::string& relativePath,
                                                     const std::string& folderPath, std::int64_t bytes,
                                                     const PluginLeftoverEnvironment& environment) {
    // Only the rule path chooses between Logs and Cache. "Library/Logs/Slate Digital Virtu"
    // contains "/Logs/" and gives a "Logs" title with the word "log", while "Library/Caches/TH-U
    // Slate" gives "Cache".
    bool isLogs = relativePath.find("/Logs/") != std::string::npos;
    FolderItem item = makeFinding(rule.product + " \u2014 Possible Leftover " + (isLogs ? "Logs" : "Cache"), folderPath,
                                  bytes, CleanupCategory::pluginLeftovers, SafetyTier::caution,
                                  FindingKind::pluginLeftover, subtitleFor(isLogs ? "log" : "cache"));
    // Keeps the rule id and the scan's environment on the finding, alongside its caution tier and
    // leftover kind.
    item.pluginLeftover = PluginLeftoverContext{rule.id, environment};
    return item;
}

}  // namespace klarvesta
