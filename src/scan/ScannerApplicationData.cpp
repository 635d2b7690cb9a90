/*
 * Finds large entries in the Application Support folder of each app container below the home
 * folder and turns each into a caution-tier finding. scanLargeApplicationData walks every listed
 * container, skips the protected support entries, measures each remaining entry through
 * measureSize and keeps only those above the 100 MiB threshold, in listing order.
 */
#include "scan/Scanner.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace klarvesta {
namespace {

constexpr std::string_view kApplicationDataSubtitle =
    "Application data larger than 100 MB. May contain documents, databases, settings, or extracted files. Its "
    "purpose has not been verified; inspect before removal.";

// An entry must be larger than this (100 MiB) to be offered.
constexpr std::int64_t kApplicationDataThreshold = 100LL * 1024 * 1024;

// Support entries that hold the user's contacts, sync state and iCloud data; never offered.
// Compared exactly, letter case included.
constexpr std::array<std::string_view, 3> kProtectedSupportEntries = {"AddressBook", "SyncServices", "iCloud"};

bool isProtectedSupportEntry(const std::string& name) {
    return std::find(kProtectedSupportEntries.begin(), kProtectedSupportEntries.end(), name) !=
           kProtectedSupportEntries.end();
}

FolderItem applicationDataFinding(const std::string& container, const std::string& entry,
                                  const std::string& location, std::int64_t size) {
    // The row name joins container and entry: a container "A" with an entry "B" gives "A: B".
    return makeFinding(container + ": " + entry, location, size, CleanupCategory::containerResidue,
                       SafetyTier::caution, FindingKind::applicationData, std::string(kApplicationDataSubtitle));
}

}  // namespace

std::vector<FolderItem> Scanner::scanLargeApplicationData(const std::string& home, const fs::MountTable& mounts) {
    std::vector<FolderItem> findings;
    const std::string containersFolder = home + "/Library/Containers";
    const auto containers = fs::listDirectoryThroughLink(containersFolder, /*includeHidden=*/false);
    // A Containers folder that cannot be listed gives no findings at all. Hidden containers are
    // left out of the listing.
    if (!containers) return findings;

    for (const fs::DirEntry& container : *containers) {
        const std::string supportFolder =
            containersFolder + "/" + container.name + "/Data/Library/Application Support";
        // A container without a support folder, or with one that cannot be listed, is skipped
        // silently, so this scan reports no warnings.
        if (!fs::exists(supportFolder)) continue;
        const auto entries = fs::listDirectoryThroughLink(supportFolder, /*includeHidden=*/false);
        if (!entries) continue;
        for (const fs::DirEntry& entry : *entries) {
            if (isProtectedSupportEntry(entry.name)) continue;
            const std::string location = paths::append(supportFolder, entry.name);
            const std::int64_t size = measureSize(location, mounts);
            // The test is strictly greater: an entry of exactly 104857600 bytes is not offered. A
            // listed mount point measures 0, so it never passes.
            if (size > kApplicationDataThreshold)
                findings.push_back(applicationDataFinding(container.name, entry.name, location, size));
        }
    }
    return findings;
}

}  // namespace klarvesta
