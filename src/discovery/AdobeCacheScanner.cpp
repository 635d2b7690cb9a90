// The Adobe cache scan: built-in Premiere folders, After Effects disk caches and the user's
// own locations, each validated, measured and turned into a finding.
#include "discovery/AdobeCacheScanner.h"

#include "discovery/AdobeCacheScannerInternal.h"

#include <algorithm>
#include <array>
#include <set>

#include "model/AllocatedSize.h"
#include "model/FindingSort.h"
#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Walk.h"

namespace klarvesta {
namespace {

// Shown instead of the running-applications check when some files of a folder could not be
// measured.
constexpr const char* kPartialSizeText = "Some cache files could not be inspected. Check permissions and rescan.";
constexpr const char* kSubtitleStart = "Recognized cache location";
constexpr const char* kCustomMarker = " selected by you";
constexpr const char* kSubtitleEnd =
    ". Adobe media caches can be shared by Premiere, After Effects, and Media Encoder. Removal causes media caches "
    "or rendered frames to rebuild; the next project open or preview can take longer.";
constexpr const char* kRootWarning = "Could not inspect After Effects cache location: ";
constexpr const char* kMissingCustomWarning = "Custom Adobe cache folder unavailable: ";
constexpr const char* kLinkedWarning = "Linked Adobe cache folders are not scanned: ";

constexpr const char* kPremiereCommonFolder = "Library/Application Support/Adobe/Common";
constexpr const char* kAfterEffectsCachesFolder = "Library/Caches/Adobe/";
// Each name is appended to Library/Caches/Adobe/ below the home folder, and the roots are searched
// in this order.
constexpr std::array<const char*, 3> kAfterEffectsRoots{"After Effects", "AfterEffects", "After Effects (Beta)"};
// Disk-cache folders are looked for at depths 1 to 3 below an After Effects root.
constexpr int kAfterEffectsSearchDepth = 3;

// One folder to examine, with the kind of cache its contents must match.
struct Candidate {
    std::string path;
    AdobeCacheType type;
};

// The two fixed Premiere folders below Library/Application Support/Adobe/Common: media cache files
// and the media cache database.
std::vector<Candidate> builtInPremiereFolders(const std::string& home) {
    std::string common = paths::append(home, kPremiereCommonFolder);
    return {{paths::append(common, "Media Cache Files"), AdobeCacheType::premiereMedia},
            {paths::append(common, "Media Cache"), AdobeCacheType::premiereDatabase}};
}

// Case-insensitive prefix match: "Disk Cache 2" lowercases to "disk cache 2" and matches.
bool isDiskCacheName(const std::string& name) { return text::lowercased(name).starts_with("disk cache"); }

// The disk-cache folders below one After Effects root, in walk order. A root that exists
// but cannot be listed gives a warning.
void findDiskCaches(const std::string& root, std::vector<Candidate>& candidates,
                    std::vector<std::string>& warnings) {
    // A root that does not exist is skipped silently, with no warning.
    if (!fs::exists(root)) return;
    // A root reached through a link differs from its resolved path and is skipped silently, so
    // links are never followed into a cache search.
    if (paths::standardize(root) != paths::resolveSymlinks(root)) return;
    fs::WalkOptions options;
    options.includeHidden = false;
    bool listed = fs::walk(
        root, options,
        [&](const fs::WalkEntry& entry) {
            // An entry the walk could not describe is passed over without a warning.
            if (!entry.info) return fs::WalkAction::proceed;
            if (entry.info->type == fs::ItemType::symlink) return fs::WalkAction::skipDescendants;
            // An entry deeper than three levels is not matched and not entered, so a disk-cache
            // folder at depth 4 is never found.
            if (entry.depth > kAfterEffectsSearchDepth) return fs::WalkAction::skipDescendants;
            // On a match, its contents are not searched, so a disk-cache folder nested inside
            // another is not added twice.
            if (entry.info->type == fs::ItemType::directory && isDiskCacheName(entry.name)) {
                candidates.push_back({entry.path, AdobeCacheType::afterEffectsDisk});
                return fs::WalkAction::skipDescendants;
            }
            return fs::WalkAction::proceed;
        },
        nullptr);
    // Only a failed listing of the root itself warns, because the walk is given no error handler.
    if (!listed) warnings.push_back(kRootWarning + root);
}

// Exact match on the unstandardized path and type, so a built-in folder that the user also listed
// with the same type is treated as custom.
bool isCustom(const Candidate& candidate, const std::vector<AdobeCacheLocation>& customLocations) {
    return std::find(customLocations.begin(), customLocations.end(),
                     AdobeCacheLocation{candidate.path, candidate.type}) != customLocations.end();
}

// For a custom location this gives "Recognized cache location selected by you. Adobe media caches
// ..."; otherwise the marker is left out.
std::string subtitleFor(bool custom) {
    return std::string(kSubtitleStart) + (custom ? kCustomMarker : "") + kSubtitleEnd;
}

FolderItem makeAdobeFinding(const std::string& path, AdobeCacheType type, bool custom, std::int64_t bytes,
                            std::optional<Refusal> restriction) {
    FolderItem item = makeFinding(title(type), path, bytes, CleanupCategory::adobeCaches, SafetyTier::caution,
                                  FindingKind::adobeCache, subtitleFor(custom));
    // Set on every Adobe finding so that the emptied folder is created again after deletion.
    item.recreateFolderAfterDelete = true;
    item.adobeCacheType = type;
    item.removalRestriction = refusalText(restriction);
    return item;
}

// Turns one candidate into a finding when it is a real, unlinked folder with a size.
// Every candidate's path is taken, so a later candidate for the same folder is skipped
// even when this one gives nothing. A mount point is never looked at.
void examineCandidate(const Candidate& candidate, bool custom, const ProcessListing& applications,
                      const fs::MountTable& mounts, std::set<std::string>& taken, DiscoveryResult& result) {
    // Standardizing before the check makes two spellings of one folder count once; the path is
    // taken before any other test, so only the first candidate for a folder is examined.
    std::string path = paths::standardize(candidate.path);
    if (!taken.insert(path).second) return;
    // Checked before any file-system access, so a mount point is never touched.
    if (mounts.listsMountPointAt(path)) return;
    if (!fs::exists(path)) {
        // Only a missing custom location warns; a missing built-in folder is expected and stays
        // silent.
        if (custom) result.warnings.push_back(kMissingCustomWarning + path);
        return;
    }
    // A linked folder warns whether it is built-in or custom.
    if (path != paths::resolveSymlinks(path)) {
        result.warnings.push_back(kLinkedWarning + path);
        return;
    }
    if (!fs::existsAsDirectory(path)) return;
    // A folder that fails validation is still offered, carrying its refusal as the restriction.
    std::optional<Refusal> restriction = adobe_cache::folderRefusal(path, candidate.type);
    StorageMeasurement measurement = allocatedSize(path);
    // Empty or unmeasurable folders give no finding.
    if (measurement.bytes <= 0) return;
    // Only when validation passed: an incomplete measurement gives the partial-size text,
    // otherwise the running applications decide, e.g. with Premiere Pro open the finding reads
    // "Close Premiere Pro and rescan ...".
    if (!restriction) {
        restriction = measurement.isComplete ? AdobeCacheScanner::runningApplicationsRestriction(applications)
                                             : Refusal{kPartialSizeText};
    }
    result.items.push_back(makeAdobeFinding(path, candidate.type, custom, measurement.bytes, std::move(restriction)));
}

}  // namespace

DiscoveryResult AdobeCacheScanner::discover(const std::vector<AdobeCacheLocation>& customLocations,
                                            const fs::MountTable& mounts) {
    // Running applications are listed once per call and shared by every candidate.
    return adobe_cache::scan(locations::home(), customLocations, runningApplications(), mounts);
}

DiscoveryResult adobe_cache::scan(const std::string& homeDirectory,
                                  const std::vector<AdobeCacheLocation>& customLocations,
                                  const ProcessListing& runningApplications, const fs::MountTable& mounts) {
    DiscoveryResult result;
    // Candidates are ordered as built-in Premiere folders, then After Effects disk caches, then
    // custom locations; this order decides which duplicate is examined.
    std::vector<Candidate> candidates = builtInPremiereFolders(homeDirectory);
    for (const char* root : kAfterEffectsRoots)
        findDiskCaches(paths::append(homeDirectory, std::string(kAfterEffectsCachesFolder) + root), candidates,
                       result.warnings);
    for (const auto& location : customLocations) candidates.push_back({location.path, location.type});

    std::set<std::string> taken;
    for (const auto& candidate : candidates)
        examineCandidate(candidate, isCustom(candidate, customLocations), runningApplications, mounts, taken,
                         result);
    // Larger findings come first, and findings of equal size are ordered by path.
    sortBySizeThenPath(result.items);
    return result;
}

}  // namespace klarvesta
