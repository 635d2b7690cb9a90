// The wallpaper selection store.
#include "FuzzFiles.h"
#include "discovery/AerialWallpaperScannerInternal.h"

// The parsed result is discarded, so only a crash or a sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)klarvesta::aerial_wallpaper::parseWallpaperSelection(klarvesta::fuzz::inputText(data, size));
    return 0;
}
