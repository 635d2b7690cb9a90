#pragma once
// Downloaded aerial wallpaper and screen-saver videos, and the wallpaper selection store
// that decides which of them may be offered for removal.
//
// The operations live in four files; their shared helpers are declared in
// AerialWallpaperScannerInternal.h:
//   AerialWallpaperScanner.cpp                discover() and the scan: the video folders and the findings
//   AerialWallpaperCatalog.cpp                scene names from the aerial catalogs
//   AerialWallpaperScannerSelectionStore.cpp  reading the store: readWallpaperSelection() and its walk
//   AerialWallpaperScannerRestriction.cpp     which restriction text a video gets from a selection
#include <optional>
#include <string>
#include <vector>

#include "discovery/WallpaperSelection.h"
#include "model/FolderItem.h"
#include "model/Refusal.h"
#include "platform/MountTable.h"

namespace klarvesta {

class AerialWallpaperScanner {
public:
    // The findings for the current user's home folder and the shared download folder. A video
    // that `mounts` lists as a mount point is never looked at and gives no finding.
    static std::vector<FolderItem> discover(const fs::MountTable& mounts);

    // Reads and parses the store file; nothing when the file cannot be read.
    static std::optional<WallpaperSelection> readWallpaperSelection(const std::string& storePath);

    // The restriction of one video: unverified when the store could not be read (no
    // selection) or is incomplete, else shuffle when a rotation is configured, else the
    // referenced text when the upper-cased asset id is among the selection's ids, else nothing.
    static std::optional<Refusal> videoRestriction(const std::optional<WallpaperSelection>& selection,
                                                   const std::string& assetID);
};

}  // namespace klarvesta
