// The aerial video scan: both video folders, one finding per downloaded video.
#include "discovery/AerialWallpaperScanner.h"

#include "discovery/AerialWallpaperScannerInternal.h"

#include <set>

#include "model/AllocatedSize.h"
#include "model/FindingSort.h"
#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Uuid.h"
#include "platform/Walk.h"

namespace klarvesta {
namespace {

// Resolved against the system root by locations::systemPath.
constexpr const char* kSharedDownloadFolder = "/Library/Application Support/com.apple.idleassetsd/Customer";

constexpr const char* kSubtitleStart = "Downloaded aerial video.";
constexpr const char* kNoCatalogNote = " No matching catalog entry was found; the scene name is unknown.";
constexpr const char* kRedownloadNote = " macOS may download it again when selected.";
constexpr const char* kSharedNote = " Shared system download: other Mac users may use it.";
constexpr const char* kIndicatorNote =
    " Download indicators may not update immediately after removal. If needed, restore from Trash or manage the "
    "download in Wallpaper settings.";
constexpr const char* kFallbackNamePrefix = "Aerial Video ";

// The user's wallpaper folder and the store inside it, below a home folder.
std::string wallpaperFolder(const std::string& homeDirectory) {
    return paths::append(homeDirectory, "Library/Application Support/com.apple.wallpaper");
}

std::string selectionStorePath(const std::string& homeDirectory) {
    return paths::append(wallpaperFolder(homeDirectory), "Store/Index.plist");
}

// The machine-wide download folder (under the system root).
std::string sharedDownloadFolder() { return locations::systemPath(kSharedDownloadFolder); }

// What every video of one scan shares.
struct ScanContext {
    explicit ScanContext(const fs::MountTable& table) : mounts(table) {}

    const fs::MountTable& mounts;
    aerial_wallpaper::AerialWallpaperCatalog catalog;
    // Nothing when the store could not be read, which videoRestriction turns into an unverified
    // restriction.
    std::optional<WallpaperSelection> selection;
    std::string storePath;
    std::set<std::string> seenPaths;
    std::vector<FolderItem> findings;
};

// The upper-case asset id of a file named "<UUID>.mov" (extension in any letter case).
std::optional<std::string> assetIDOfVideo(const std::string& fileName) {
    if (text::lowercased(paths::extension(fileName)) != "mov") return std::nullopt;
    // The id is upper-cased before the UUID check, matching the upper-case keys of the catalog.
    std::string id = text::uppercased(paths::deletingExtension(fileName));
    if (!Uuid::parse(id)) return std::nullopt;
    return id;
}

struct VideoNaming {
    std::string name;
    bool inCatalog = false;
};

VideoNaming nameOfVideo(const aerial_wallpaper::AerialWallpaperCatalog& catalog, const std::string& assetID) {
    const aerial_wallpaper::AerialWallpaperCatalog::Entry* entry = catalog.entry(assetID);
    // A catalog entry without a label still counts as in the catalog, so the video gets the
    // "Aerial Video <ID>" name but not the unknown-scene note.
    if (entry && entry->accessibilityLabel) return {*entry->accessibilityLabel, true};
    return {kFallbackNamePrefix + assetID, entry != nullptr};
}

// The notes are appended in a fixed order: unknown scene when needed, the redownload note, the
// shared note when needed, then the indicator note.
std::string subtitleOfVideo(bool inCatalog, bool shared) {
    std::string subtitle = kSubtitleStart;
    if (!inCatalog) subtitle += kNoCatalogNote;
    subtitle += kRedownloadNote;
    if (shared) subtitle += kSharedNote;
    subtitle += kIndicatorNote;
    return subtitle;
}

void addVideo(ScanContext& context, const std::string& path, const std::string& assetID, bool shared) {
    std::string standardized = paths::standardize(path);
    // A path is taken before the mount and size checks, so a repeated path is skipped even when
    // its first sighting gave no finding.
    if (!context.seenPaths.insert(standardized).second) return;
    if (context.mounts.listsMountPointAt(standardized)) return;
    std::int64_t bytes = allocatedSize(standardized).bytes;
    if (bytes <= 0) return;
    VideoNaming naming = nameOfVideo(context.catalog, assetID);
    FolderItem item = makeFinding(naming.name, standardized, bytes, CleanupCategory::aerialWallpapers,
                                  SafetyTier::caution, FindingKind::aerialVideo,
                                  subtitleOfVideo(naming.inCatalog, shared));
    // Removal needs elevated rights when the video's folder is not writable by the user.
    item.requiresSudo = !fs::isWritable(paths::parent(item.path));
    // The restriction comes from the selection store read once for the whole scan.
    item.removalRestriction = refusalText(AerialWallpaperScanner::videoRestriction(context.selection, assetID));
    item.aerialAssetID = assetID;
    // Every finding keeps the store path it was judged against.
    item.aerialSelectionStorePath = context.storePath;
    context.findings.push_back(std::move(item));
}

// Every UUID-named ".mov" file below `folder`; hidden items, package contents and links
// are passed over, and a folder that is or lies below a link is not looked at. Types come
// from the listing: a video is looked at only once the mount table says it is no mount point.
void scanVideoFolder(ScanContext& context, const std::string& folder, bool shared) {
    // A folder that is itself reached through a link is not walked.
    if (paths::standardize(folder) != paths::resolveSymlinks(folder)) return;
    fs::WalkOptions options;
    options.includeHidden = false;
    options.enterPackages = false;
    // No per-entry info is read; types come from the listing, and only videos that pass the
    // duplicate and mount checks are measured.
    options.wantInfo = false;
    fs::walk(
        folder, options,
        [&](const fs::WalkEntry& entry) {
            // Links are neither followed nor offered.
            if (entry.type == fs::ItemType::symlink) return fs::WalkAction::skipDescendants;
            if (entry.type != fs::ItemType::regular) return fs::WalkAction::proceed;
            if (auto assetID = assetIDOfVideo(entry.name)) addVideo(context, entry.path, *assetID, shared);
            return fs::WalkAction::proceed;
        },
        nullptr);
}

}  // namespace

std::vector<FolderItem> AerialWallpaperScanner::discover(const fs::MountTable& mounts) {
    return aerial_wallpaper::scan(locations::home(), sharedDownloadFolder(), mounts);
}

std::vector<FolderItem> aerial_wallpaper::scan(const std::string& homeDirectory, const std::string& customerDirectory,
                                               const fs::MountTable& mounts) {
    const std::string wallpaper = wallpaperFolder(homeDirectory);
    ScanContext context(mounts);
    context.storePath = selectionStorePath(homeDirectory);
    context.selection = AerialWallpaperScanner::readWallpaperSelection(context.storePath);
    // The user's catalog is read before the shared one, so its entry wins for an id present in
    // both.
    context.catalog.addCatalogFile(paths::append(wallpaper, "aerials/manifest/entries.json"));
    context.catalog.addCatalogFile(paths::append(customerDirectory, "entries.json"));

    // The user's folder is scanned first, so a path reached from both scans is offered as a
    // non-shared video.
    scanVideoFolder(context, paths::append(wallpaper, "aerials/videos"), false);
    scanVideoFolder(context, customerDirectory, true);

    // Larger findings come first.
    sortBySize(context.findings);
    return std::move(context.findings);
}

}  // namespace klarvesta
