/*
 * Finds the simulators' dyld shared cache and each mounted simulator runtime image, all in the
 * simulators category at the developer tier. scanSimulatorCaches checks the dyld cache first and
 * skips it when the cache is missing or a mount point. It then lists the runtime volumes folder
 * and measures each entry with allocatedSize directly, bypassing measureSize, because those
 * entries are mount points by design.
 */
#include "scan/Scanner.h"

#include <string_view>

#include "model/AllocatedSize.h"
#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

constexpr std::string_view kDyldCacheLocation = "/Library/Developer/CoreSimulator/Caches/dyld";
constexpr std::string_view kDyldCacheName = "Simulator dyld Shared Cache";
constexpr std::string_view kDyldCacheSubtitle = "Dynamic linker cache generated for simulator runtimes.";

constexpr std::string_view kRuntimeVolumesFolder = "/Library/Developer/CoreSimulator/Volumes";
// The row of a runtime image: "<prefix><entry name><suffix>".
constexpr std::string_view kRuntimeNamePrefix = "iOS Simulator Runtime (";
constexpr std::string_view kRuntimeNameSuffix = ")";
constexpr std::string_view kRuntimeSubtitle =
    "Mounted simulator operating system image (manageable via Xcode Components).";

FolderItem simulatorFinding(const std::string& name, const std::string& location, std::int64_t size,
                            std::string_view subtitle) {
    return makeFinding(name, location, size, CleanupCategory::simulators, SafetyTier::developer, FindingKind::cache,
                       std::string(subtitle));
}

}  // namespace

std::vector<FolderItem> Scanner::scanSimulatorCaches(const fs::MountTable& mounts) {
    std::vector<FolderItem> findings;

    // Both locations are resolved through locations::systemPath, not joined to the home folder.
    const std::string dyldCache = locations::systemPath(std::string(kDyldCacheLocation));
    if (fs::existsUnmounted(dyldCache, mounts)) {
        const std::int64_t size = measureSize(dyldCache, mounts);
        if (size >= 1) {
            FolderItem item = simulatorFinding(std::string(kDyldCacheName), dyldCache, size, kDyldCacheSubtitle);
            // Only the dyld cache is marked for recreation as an empty folder after removal.
            // Runtime image findings do not set this flag.
            item.recreateFolderAfterDelete = true;
            findings.push_back(std::move(item));
        }
    }

    const std::string volumes = locations::systemPath(std::string(kRuntimeVolumesFolder));
    const auto entries = fs::listDirectoryThroughLink(volumes, /*includeHidden=*/false);
    // An absent or unlistable volumes folder ends the scan with only the dyld finding, if there is
    // one.
    if (!entries) return findings;
    for (const fs::DirEntry& entry : *entries) {
        const std::string location = paths::append(volumes, entry.name);
        // A runtime image is a disk image mounted at its entry: the one kind of location that
        // is measured although it is a mount point, since that is what it is meant to be.
        const std::int64_t size = allocatedSize(location).bytes;
        // An entry that measures 0, such as a symbolic link or a missing entry, gives no finding.
        if (size < 1) continue;
        // An entry named "X" becomes the row "iOS Simulator Runtime (X)".
        std::string name = std::string(kRuntimeNamePrefix) + entry.name + std::string(kRuntimeNameSuffix);
        findings.push_back(simulatorFinding(name, location, size, kRuntimeSubtitle));
    }
    return findings;
}

}  // namespace klarvesta
