#pragma once
// Downloaded aerial wallpaper and screen-saver videos, and the wallpaper selection store
// that decides which of them may be offered for removal.
//
// The operations live in four files:
//   AerialWallpaperScanner.cpp  scan() and discover(): the video folders and the findings
//   AerialWallpaperCatalog.cpp  scene names from the aerial catalogs
//   WallpaperSelection.cpp      reading the store: parseWallpaperSelection() and its walk
//   WallpaperRestriction.cpp    which restriction text a video gets from a selection
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discovery/WallpaperSelection.h"
#include "model/FolderItem.h"
#include "model/Refusal.h"
#include "platform/PropertyList.h"

namespace klarvesta {

class AerialWallpaperScanner {
public:
    // The user's wallpaper folder and the store inside it, below a home folder.
    static std::string wallpaperFolder(const std::string& homeDirectory);
    static std::string selectionStorePath(const std::string& homeDirectory);
    // The machine-wide download folder (under the system root).
    static std::string sharedDownloadFolder();

    // The findings for the current user's home folder and the shared download folder.
    static std::vector<FolderItem> discover();

    // Every downloaded aerial video below the user's and the shared video folder, largest
    // first (equal sizes keep the order in which they were found).
    static std::vector<FolderItem> scan(const std::string& homeDirectory, const std::string& customerDirectory);

    // Decodes the store's bytes and walks them. Never fails: undecodable bytes or a root
    // without a known top-level key give an empty, not shuffled, incomplete selection.
    static WallpaperSelection parseWallpaperSelection(const std::string& bytes);

    // The recursive walk of parseWallpaperSelection() over one value at `depth` (the root
    // is at 0). `inConfiguration` is true below a "Configuration" key. Updates `state`
    // and `providerCount` in place: it only adds ids, sets `hasShuffle` and clears
    // `isComplete`, so a walk starts with `isComplete` true.
    static void collectWallpaperReferences(const plist::Value& value, bool inConfiguration, int depth,
                                           WallpaperSelection& state, std::int64_t& providerCount);

    // Reads and parses the store file; nothing when the file cannot be read.
    static std::optional<WallpaperSelection> readWallpaperSelection(const std::string& storePath);

    // The restriction that every video gets from the settings alone: unverified when the
    // store could not be read (no selection) or is incomplete, else shuffle when a rotation
    // is configured, else nothing.
    static std::optional<Refusal> settingsRestriction(const std::optional<WallpaperSelection>& selection);

    // The restriction of one video: the settings restriction, else the referenced text when
    // the upper-cased asset id is among the selection's ids, else nothing.
    static std::optional<Refusal> videoRestriction(const std::optional<WallpaperSelection>& selection,
                                                   const std::string& assetID);
};

}  // namespace klarvesta
