// Scene names of aerial videos from the system's aerial catalogs.
#include "discovery/AerialWallpaperScannerInternal.h"

#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/ReadLimits.h"
#include "platform/Text.h"

namespace klarvesta::aerial_wallpaper {
namespace {

// The "assets" array of a catalog, when every item of it is an object.
const json::Json* assetObjects(const json::Json& catalog) {
    if (!catalog.is_object()) return nullptr;
    auto assets = catalog.find("assets");
    if (assets == catalog.end() || !assets->is_array()) return nullptr;
    for (const auto& item : *assets)
        if (!item.is_object()) return nullptr;
    return &*assets;
}

// What is read of a catalog: the identifier and scene name of each asset.
const json::Selection& catalogSelection() {
    static const json::Selection keep = [] {
        json::Selection asset = json::Selection::parts();
        asset.member("id", json::Selection::whole()).member("accessibilityLabel", json::Selection::whole());
        json::Selection assets = json::Selection::parts();
        assets.elements(asset);
        json::Selection catalog = json::Selection::parts();
        catalog.member("assets", assets);
        return catalog;
    }();
    return keep;
}

}  // namespace

void AerialWallpaperCatalog::addCatalogFile(const std::string& path) {
    auto bytes = fs::readSmallRegularFile(path, read_limits::kAerialCatalogBytes);
    if (!bytes) return;
    auto catalog = json::parse(*bytes, catalogSelection());
    if (!catalog) return;
    const json::Json* assets = assetObjects(*catalog);
    if (assets == nullptr) return;
    for (const auto& asset : *assets) {
        auto id = json::stringFor(asset, "id");
        if (!id) continue;
        entries_.try_emplace(text::uppercased(*id), Entry{json::stringFor(asset, "accessibilityLabel")});
    }
}

const AerialWallpaperCatalog::Entry* AerialWallpaperCatalog::entry(const std::string& upperCaseAssetID) const {
    auto found = entries_.find(upperCaseAssetID);
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace klarvesta::aerial_wallpaper
