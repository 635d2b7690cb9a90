#pragma once
#include <set>
#include <string>

namespace klarvesta {

// What the wallpaper selection store says about aerial videos: the asset ids that a
// wallpaper or screen-saver choice names, whether a rotation is configured, and whether the
// store was understood well enough to be trusted.
struct WallpaperSelection {
    std::set<std::string> assetIDs;  // upper-case UUID texts
    bool hasShuffle = false;
    // True only when at least one wallpaper provider was found and nothing was met that
    // could not be interpreted. A default selection is not trusted.
    bool isComplete = false;

    bool operator==(const WallpaperSelection&) const = default;
};

}  // namespace klarvesta
