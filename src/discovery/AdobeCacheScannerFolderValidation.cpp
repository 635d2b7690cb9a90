// Whether a folder is an Adobe cache folder of a given kind: a real folder (not a home,
// Library or disk root, not reached through a link) that holds only that kind's cache files.
#include <array>
#include <string_view>

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AdobeCacheScannerInternal.h"
#include "model/EnumeratorErrorHandler.h"
#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/Walk.h"

namespace klarvesta {
namespace {

constexpr const char* kRootText = "Choose the exact cache folder, not a home, Library, or disk root.";
constexpr const char* kNotAFolderText =
    "This is not an accessible, unlinked cache folder. Check the location in Adobe's settings.";
constexpr const char* kNotListableText =
    "This folder could not be inspected. Use Adobe's built-in cleanup or check permissions.";
constexpr const char* kNothingRecognisedText =
    "No supported cache files were identified. Confirm the exact cache folder in Adobe's settings.";
constexpr const char* kLinksText = "This folder contains links. Review it in Finder or use Adobe's built-in cleanup.";
constexpr const char* kOddFileTypesText =
    "This folder contains unrecognized file types. Use Adobe's built-in cleanup.";
constexpr const char* kForeignFilesText =
    "This folder contains files outside the supported cache formats. Project files, source media, exports, and "
    "other data will not be removed as a cache folder. Review it in Finder or use Adobe's built-in cleanup.";

// Expects a lowercased extension without its dot; After Effects disk caches accept only "aecache".
bool isCacheFileExtension(const std::string& extension, AdobeCacheType type) {
    static constexpr std::array<std::string_view, 4> kPremiereMedia{"cfa", "pek", "ims", "mpgindex"};
    static constexpr std::array<std::string_view, 3> kPremiereDatabase{"mcdb", "mcdb-wal", "mcdb-shm"};
    auto in = [&](const auto& list) {
        for (auto e : list)
            if (extension == e) return true;
        return false;
    };
    switch (type) {
        case AdobeCacheType::premiereMedia: return in(kPremiereMedia);
        case AdobeCacheType::premiereDatabase: return in(kPremiereDatabase);
        case AdobeCacheType::afterEffectsDisk: return extension == "aecache";
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

// A home folder, its Library folder, "/" or the root of a mounted volume.
bool isRootFolder(const std::string& path) {
    // The path is expected to be standardized by the caller, so it is compared with the
    // standardized home folder and that folder's Library.
    std::string home = paths::standardize(locations::home());
    if (path == "/" || path == home || path == home + "/Library") return true;
    // Only a path with exactly three components under /Volumes/ counts as a volume root; deeper
    // folders on a volume pass this check.
    return path.starts_with("/Volumes/") && paths::components(path).size() == 3;
}

bool isUnlinkedDirectory(const std::string& path) {
    // A path that differs from its resolved form was reached through a link; a missing item has no
    // info and is refused too.
    if (path != paths::resolveSymlinks(path)) return false;
    auto info = fs::itemInfo(path);
    return info && info->type == fs::ItemType::directory;
}

// Walks the folder; the first offending entry ends the walk with its text.
std::optional<Refusal> inspectContents(const std::string& folder, AdobeCacheType type) {
    // Records failures of individual entries without ending the walk's overall success.
    EnumeratorErrorHandler errors;
    std::optional<Refusal> offence;
    int recognised = 0;
    bool listed = fs::walk(
        folder, fs::WalkOptions{},
        [&](const fs::WalkEntry& entry) {
            // An entry that could not be described marks the inspection incomplete and ends the
            // walk.
            if (!entry.info) {
                errors.failed = true;
                return fs::WalkAction::stop;
            }
            switch (entry.info->type) {
                // Links and special files end the walk at once with their own text; folders are
                // entered and judged by what they hold.
                case fs::ItemType::symlink: offence = Refusal{kLinksText}; return fs::WalkAction::stop;
                case fs::ItemType::directory: return fs::WalkAction::proceed;
                case fs::ItemType::other: offence = Refusal{kOddFileTypesText}; return fs::WalkAction::stop;
                case fs::ItemType::regular: break;
            }
            // Allowed, but not counted as a recognised cache file.
            if (entry.name == ".DS_Store") return fs::WalkAction::proceed;
            // Extensions are compared in lower case, so "clip.CFA" counts for a Premiere media
            // folder.
            if (isCacheFileExtension(text::lowercased(paths::extension(entry.name)), type)) {
                ++recognised;
                return fs::WalkAction::proceed;
            }
            offence = Refusal{kForeignFilesText};
            return fs::WalkAction::stop;
        },
        errors.handler());
    // Precedence: an unlistable folder first, then the first offending entry, then incomplete
    // inspection, and finally an empty folder or one holding only .DS_Store.
    if (!listed) return Refusal{kNotListableText};
    if (offence) return offence;
    if (errors.failed) return Refusal{kIncompleteInspection};
    if (recognised == 0) return Refusal{kNothingRecognisedText};
    return std::nullopt;
}

}  // namespace

// The root check runs before the link check, so "/" always gets the root text.
std::optional<Refusal> adobe_cache::folderRefusal(const std::string& folder, AdobeCacheType type) {
    std::string path = paths::standardize(folder);
    if (isRootFolder(path)) return Refusal{kRootText};
    if (!isUnlinkedDirectory(path)) return Refusal{kNotAFolderText};
    return inspectContents(path, type);
}

std::optional<Refusal> AdobeCacheScanner::validateFolder(const std::string& folder, AdobeCacheType type) {
    return adobe_cache::folderRefusal(folder, type);
}

}  // namespace klarvesta
