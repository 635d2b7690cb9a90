#pragma once
// The scan below a given home folder, the reading of the wallpaper selection store and the
// aerial catalogs, shared by the files of the aerial discoverer (see AerialWallpaperScanner.h).
// Not for other layers: they call AerialWallpaperScanner::discover(), readWallpaperSelection()
// and videoRestriction().
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "discovery/WallpaperSelection.h"
#include "model/FolderItem.h"
#include "platform/MountTable.h"
#include "platform/PropertyList.h"

namespace klarvesta::aerial_wallpaper {

// Every downloaded aerial video below the user's and the shared video folder, largest
// first (equal sizes keep the order in which they were found); a video that `mounts` lists as
// a mount point is passed over. (AerialWallpaperScanner.cpp)
[[nodiscard]] std::vector<FolderItem> scan(const std::string& homeDirectory, const std::string& customerDirectory,
                                           const fs::MountTable& mounts);

// Decodes the store's bytes and walks them. Never fails: undecodable bytes or a root
// without a known top-level key give an empty, not shuffled, incomplete selection.
// (AerialWallpaperScannerSelectionStore.cpp)
[[nodiscard]] WallpaperSelection parseWallpaperSelection(const std::string& bytes);

// The recursive walk of parseWallpaperSelection() over one value at `depth` (the root
// is at 0). `inConfiguration` is true below a "Configuration" key. Updates `state`
// and `providerCount` in place: it only adds ids, sets `hasShuffle` and clears
// `isComplete`, so a walk starts with `isComplete` true. (AerialWallpaperScannerSelectionStore.cpp)
void collectWallpaperReferences(const plist::Value& value, bool inConfiguration, int depth,
                                WallpaperSelection& state, std::int64_t& providerCount);

// Scene names of downloaded aerial videos, read from the system's aerial catalogs (JSON
// files whose "assets" array holds one object per asset). When an asset id occurs more
// than once, the first catalog read and the first object in it win. (AerialWallpaperCatalog.cpp)
class AerialWallpaperCatalog {
public:
    struct Entry {
        std::optional<std::string> accessibilityLabel;  // the scene name, when the entry has one
    };

    // Adds the assets of one catalog file. A missing, unreadable, oversized or malformed
    // catalog adds nothing; a catalog whose "assets" holds anything but objects is ignored
    // as a whole.
    void addCatalogFile(const std::string& path);

    // The entry of an upper-case asset id, or nothing when no catalog lists it.
    const Entry* entry(const std::string& upperCaseAssetID) const;

private:
    std::map<std::string, Entry> entries_;
};

}  // namespace klarvesta::aerial_wallpaper
