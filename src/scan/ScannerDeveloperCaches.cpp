#include "scan/Scanner.h"

#include <array>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "scan/VersionSort.h"

namespace klarvesta {
namespace {

// The row of an older NDK: "<prefix><version><suffix>"; its subtitle names the highest version.
constexpr std::string_view kOlderNdkNamePrefix = "Android NDK ";
constexpr std::string_view kOlderNdkNameSuffix = " (Older Version)";
constexpr std::string_view kOlderNdkSubtitlePrefix =
    "An older installed NDK. Projects may pin this version; check project settings before removal. Highest "
    "installed version: ";
constexpr std::string_view kOlderNdkSubtitleSuffix = ".";

// The versions installed in the NDK folder: every entry whose name does not begin with "."
// (files too), in listing order; nothing when the folder cannot be listed.
std::vector<std::string> installedNdkVersions(const std::string& ndkFolder) {
    std::vector<std::string> versions;
    const auto entries = fs::listDirectoryThroughLink(ndkFolder, /*includeHidden=*/false);
    if (!entries) return versions;
    for (const fs::DirEntry& entry : *entries) versions.push_back(entry.name);
    return versions;
}

FolderItem olderNdkFinding(const std::string& version, const std::string& highest, const std::string& location,
                           std::int64_t size) {
    std::string name = std::string(kOlderNdkNamePrefix) + version + std::string(kOlderNdkNameSuffix);
    std::string subtitle = std::string(kOlderNdkSubtitlePrefix) + highest + std::string(kOlderNdkSubtitleSuffix);
    return makeFinding(name, location, size, CleanupCategory::developerTools, SafetyTier::caution,
                       FindingKind::cache, subtitle);
}

}  // namespace

std::vector<FolderItem> Scanner::scanDeveloperCaches(const std::string& home, const fs::MountTable& mounts) {
    static constexpr std::array<ToolCache, 6> kDeveloperCaches = {{
        {"/.npm/_cacache", "npm Package Cache",
         "Local copy of downloaded npm tarballs. npm re-fetches automatically on demand."},
        {"/.npm/_npx", "npx Temporary Packages", "One-off CLI packages downloaded during npx runs."},
        {"/.gradle/caches", "Gradle Build & Dependency Caches",
         "Cached jars and build artifacts from Android/Java Gradle builds."},
        {"/.gradle/wrapper/dists", "Gradle Wrapper Distributions",
         "Downloaded Gradle version zip archives from past projects."},
        {"/Library/Developer/Xcode/DerivedData", "Xcode DerivedData",
         "Intermediate build files, indexes, and symbol caches for Xcode projects."},
        {"/Library/Developer/Xcode/UserData/IB Support", "Xcode Interface Builder Cache",
         "Cached simulator configurations used by Xcode Interface Builder."},
    }};
    std::vector<FolderItem> findings =
        scanToolCaches(home, kDeveloperCaches, CleanupCategory::developerTools, SafetyTier::developer, mounts);

    // Every NDK version but the highest. No size test here: a version measured at 0 still
    // gives a finding, which the pipeline's final filter drops; a version that is a mount
    // point gives none, since building a finding would look at it.
    const std::string ndkFolder = home + "/Library/Android/sdk/ndk";
    std::vector<std::string> versions = installedNdkVersions(ndkFolder);
    if (versions.size() < 2) return findings;
    sortVersionsNumerically(versions);
    const std::string& highest = versions.back();
    for (auto version = versions.begin(); version + 1 != versions.end(); ++version) {
        const std::string location = paths::append(ndkFolder, *version);
        if (mounts.listsMountPointAt(location)) continue;
        findings.push_back(olderNdkFinding(*version, highest, location, measureSize(location, mounts)));
    }
    return findings;
}

}  // namespace klarvesta
