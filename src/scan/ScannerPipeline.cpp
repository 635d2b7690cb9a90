/*
 * Runs every built-in scan and discoverer in a fixed order and merges their findings into one
 * list. scanAll reads the home folder and the mount table once, announces each phase through
 * progress before running it, appends that phase's findings and forwards its warnings right after
 * it. It then drops the empty findings and sorts the rest.
 */
#include "scan/Scanner.h"

#include <algorithm>

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AerialWallpaperScanner.h"
#include "discovery/AudioPluginScanner.h"
#include "discovery/PluginLeftoverScanner.h"
#include "model/FindingSort.h"
#include "model/PluginLeftover.h"
#include "platform/Locations.h"

namespace klarvesta {
namespace {

constexpr const char* kSafeCachesPhase = "Scanning safe application caches...";
constexpr const char* kDeveloperCachesPhase = "Scanning developer tools & build caches...";
constexpr const char* kSimulatorPhase = "Scanning iOS simulator caches...";
constexpr const char* kPluginPhase = "Reading installed audio plugin bundles...";
constexpr const char* kLeftoverPhase = "Checking supported plugin cache and log leftovers...";
constexpr const char* kApplicationDataPhase = "Discovering large application data...";
constexpr const char* kAerialPhase = "Discovering downloaded aerial wallpapers...";
constexpr const char* kAdobePhase = "Discovering Adobe media and disk caches...";

// Moves each found item onto the end of the list, so the merged list keeps phase order before
// sorting.
void append(std::vector<FolderItem>& all, std::vector<FolderItem>&& found) {
    all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

void report(const std::vector<std::string>& warnings, const Scanner::TextCallback& warning) {
    for (const auto& text : warnings) warning(text);
}

}  // namespace

std::vector<FolderItem> Scanner::scanAll(const std::vector<AdobeCacheLocation>& adobeLocations,
                                         const TextCallback& progress, const TextCallback& warning) {
    std::vector<FolderItem> findings;
    const std::string home = locations::home();
    // The table is read once here, so every phase looks locations up in the same table even if
    // mounts change during the scan.
    const fs::MountTable mounts = fs::MountTable::read();

    progress(kSafeCachesPhase);
    append(findings, scanSafeCaches(home, mounts));
    progress(kDeveloperCachesPhase);
    append(findings, scanDeveloperCaches(home, mounts));
    progress(kSimulatorPhase);
    append(findings, scanSimulatorCaches(mounts));

    progress(kPluginPhase);
    AudioPluginScanResult plugins = AudioPluginScanner::discover(mounts);
    append(findings, std::move(plugins.items));
    // Plug-in warnings go out before the leftover phase is announced.
    report(plugins.warnings, warning);

    progress(kLeftoverPhase);
    // The leftover scan must follow the plug-in phase because it takes that phase's warnings and
    // installed identities as input.
    DiscoveryResult leftovers = PluginLeftoverScanner::scan(plugins.warnings, plugins.installedIdentities,
                                                            PluginLeftoverEnvironment::current(), mounts);
    append(findings, std::move(leftovers.items));
    report(leftovers.warnings, warning);

    progress(kApplicationDataPhase);
    append(findings, scanLargeApplicationData(home, mounts));
    progress(kAerialPhase);
    append(findings, AerialWallpaperScanner::discover(mounts));

    progress(kAdobePhase);
    DiscoveryResult adobe = AdobeCacheScanner::discover(adobeLocations, mounts);
    append(findings, std::move(adobe.items));
    report(adobe.warnings, warning);

    // Some phases emit findings measured at 0, such as an empty older NDK version. Those findings
    // are removed here, before sorting.
    std::erase_if(findings, [](const FolderItem& item) { return item.size <= 0; });
    sortBySize(findings);
    return findings;
}

}  // namespace klarvesta
