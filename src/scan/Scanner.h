#pragma once
// The scanner: one shared object that measures sizes for the built-in location scans and
// runs those scans. Every scan is a synchronous function; it never fails and reports no
// warnings: a missing or unreadable location simply gives no finding.
//
// A location that the mount table lists as a mount point is never looked at (the simulator
// runtime images, mounted disk images by nature, aside): it measures 0
// and gives no finding, so that a network or FUSE mount whose server no longer answers cannot
// hang the scan. Each scan takes the table it looks locations up in; the pipeline reads it
// once and hands it to every built-in scan and discoverer, a scan called alone reads its own.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/AdobeCache.h"
#include "model/CleanupCategory.h"
#include "model/FolderItem.h"
#include "model/SafetyTier.h"
#include "platform/MountTable.h"

namespace klarvesta {

class Scanner {
public:
    // The single scanner, created on first use and never released. It keeps no state
    // between scans.
    static Scanner& shared();

    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    using TextCallback = std::function<void(const std::string&)>;

    // The scan pipeline: eight phases in a fixed order, each announced through `progress`;
    // the warnings of the plug-in, leftover and Adobe phases go to `warning` right after their
    // phase. Findings of size 0 or less are dropped and the rest ordered by size, largest
    // first, equal sizes in phase order.
    [[nodiscard]] std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>& adobeLocations,
                                                  const TextCallback& progress, const TextCallback& warning);

    // Allocated bytes of the file or folder tree at `path` (0 for a missing path, a symbolic
    // link, or a mount point listed in `mounts`). A partial measurement is returned unchanged.
    // Every size taken by the built-in scans goes through here.
    [[nodiscard]] std::int64_t measureSize(const std::string& path,
                                           const fs::MountTable& mounts);

    // Download caches of known tools, then possible updater caches in ~/Library/Caches.
    [[nodiscard]] std::vector<FolderItem> scanSafeCaches(const std::string& home,
                                                         const fs::MountTable& mounts);

    // Package and build caches of developer tools, then every Android NDK version but the
    // highest.
    [[nodiscard]] std::vector<FolderItem> scanDeveloperCaches(const std::string& home,
                                                              const fs::MountTable& mounts);

    // The simulators' dyld shared cache, then the mounted simulator runtime images (measured
    // although each image's entry is its mount point: that is what a runtime image is).
    [[nodiscard]] std::vector<FolderItem> scanSimulatorCaches(
        const fs::MountTable& mounts);

    // Large entries of the Application Support folders of the sandboxed app containers.
    [[nodiscard]] std::vector<FolderItem> scanLargeApplicationData(
        const std::string& home, const fs::MountTable& mounts);

private:
    Scanner() = default;

    // A cache that a known tool keeps at a fixed place below the home folder.
    struct ToolCache {
        std::string_view locationSuffix;  // joined to the home folder as plain text
        std::string_view name;
        std::string_view subtitle;
    };

    // The caches that exist below `home`, in the given order, each kept when it measures
    // at least one byte. They are offered selected and created again, empty, after removal.
    std::vector<FolderItem> scanToolCaches(const std::string& home, std::span<const ToolCache> caches,
                                           CleanupCategory category, SafetyTier safetyTier,
                                           const fs::MountTable& mounts);
};

}  // namespace klarvesta
