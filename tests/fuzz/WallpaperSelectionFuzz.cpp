// The wallpaper selection store.
#include "FuzzFiles.h"
#include "discovery/AerialWallpaperScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    klarvesta::AerialWallpaperScanner::parseWallpaperSelection(klarvesta::fuzz::inputText(data, size));
    return 0;
}
