/*
 * Finds safe-tier download caches of known tools, then caution-tier updater caches in the user's
 * Caches folder. scanSafeCaches first runs the shared tool-cache scan over a fixed list. It then
 * lists ~/Library/Caches, hidden entries included, and picks entries whose lower-cased name
 * contains an updater word. It measures each one and appends those above 50 MiB after the tool
 * caches.
 */
#include "scan/Scanner.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

constexpr std::string_view kUpdaterCacheSubtitle =
    "Possible updater cache identified by its name. Inspect its contents before removal; close the associated "
    "app first.";

// Words that mark a cache folder entry as an updater cache, matched in the lower-cased name.
constexpr std::array<std::string_view, 3> kUpdaterNameWords = {"shipit", ".update", "updater"};

// An updater cache must be larger than this (50 MiB) to be offered.
constexpr std::int64_t kUpdaterCacheThreshold = 50LL * 1024 * 1024;

bool looksLikeUpdaterCache(const std::string& name) {
    // The name is lower-cased first so the match ignores letter case: "ShipIt" becomes "shipit"
    // and matches, because the words are already lower-case.
    const std::string lower = text::lowercased(name);
    return std::any_of(kUpdaterNameWords.begin(), kUpdaterNameWords.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

FolderItem updaterCacheFinding(const std::string& name, const std::string& location, std::int64_t size) {
    FolderItem item = makeFinding(name, location, size, CleanupCategory::safeCaches, SafetyTier::caution,
                                  FindingKind::cache, std::string(kUpdaterCacheSubtitle));
    // An updater cache is recreated as an empty folder after removal.
    item.recreateFolderAfterDelete = true;
    return item;
}

}  // namespace

std::vector<FolderItem> Scanner::scanSafeCaches(const std::string& home, const fs::MountTable& mounts) {
    static constexpr std::array<ToolCache, 3> kDownloadCaches = {{
        {"/Library/Application Support/Code/CachedExtensionVSIXs", "VS Code Extension Packages",
         "Cached installer packages of already-installed VS Code extensions."},
        {"/Library/Application Support/Google/GoogleUpdater/crx_cache", "Google CRX Download Cache",
         "Downloaded Chrome extension update packages staged by GoogleUpdater."},
        {"/Library/Caches/pip", "Python Pip Wheel Cache", "Cached Python binary wheel archives and source tarballs."},
    }};
    std::vector<FolderItem> findings =
        scanToolCaches(home, kDownloadCaches, CleanupCategory::safeCaches, SafetyTier::safe, mounts);

    const std::string cacheFolder = home + "/Library/Caches";
    // Hidden entries are included here, so a name beginning with ".", such as ".updates", can
    // still match.
    const auto entries = fs::listDirectoryThroughLink(cacheFolder, /*includeHidden=*/true);
    if (!entries) return findings;
    for (const fs::DirEntry& entry : *entries) {
        if (!looksLikeUpdaterCache(entry.name)) continue;
        const std::string location = paths::append(cacheFolder, entry.name);
        const std::int64_t size = measureSize(location, mounts);
        // The test is strictly greater than 52428800 bytes. A listed mount point measures 0 and
        // never qualifies.
        if (size > kUpdaterCacheThreshold) findings.push_back(updaterCacheFinding(entry.name, location, size));
    }
    return findings;
}

}  // namespace klarvesta
