// The aerial catalog reader, on a catalog file holding the input.
#include "FuzzFiles.h"
#include "discovery/AerialWallpaperScannerInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = klarvesta::fuzz::writeScratchFile("entries.json", klarvesta::fuzz::inputText(data, size));
    klarvesta::aerial_wallpaper::AerialWallpaperCatalog catalog;
    catalog.addCatalogFile(path);
    catalog.entry("00000000-0000-0000-0000-000000000000");
    return 0;
}
