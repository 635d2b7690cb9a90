// Which restriction an aerial video gets from the wallpaper selection. The scan and the
// cleanup engine apply the same priority: unverified, then shuffle, then referenced.
#include "discovery/AerialWallpaperScanner.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

constexpr const char* kUnverifiedRestriction =
    "Wallpaper selection status could not be verified. Review your wallpaper and screen saver in System "
    "Settings first.";
constexpr const char* kShuffleRestriction =
    "Wallpaper settings contain a shuffle selection. This video may be used in rotation; choose a still "
    "wallpaper and screen saver, then rescan.";
constexpr const char* kReferencedRestriction =
    "Referenced by wallpaper or screen saver settings. Choose another wallpaper and screen saver, then rescan.";

// The restriction that every video gets from the settings alone: unverified when the
// store could not be read (no selection) or is incomplete, else shuffle when a rotation
// is configured, else nothing.
std::optional<Refusal> settingsRestriction(const std::optional<WallpaperSelection>& selection) {
    if (!selection || !selection->isComplete) return Refusal{kUnverifiedRestriction};
    if (selection->hasShuffle) return Refusal{kShuffleRestriction};
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> AerialWallpaperScanner::videoRestriction(const std::optional<WallpaperSelection>& selection,
                                                                const std::string& assetID) {
    if (auto restriction = settingsRestriction(selection)) return restriction;
    if (selection->assetIDs.count(text::uppercased(assetID)) != 0) return Refusal{kReferencedRestriction};
    return std::nullopt;
}

}  // namespace klarvesta
