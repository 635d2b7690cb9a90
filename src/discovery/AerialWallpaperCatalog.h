#pragma once
#include <map>
#include <optional>
#include <string>

namespace klarvesta {

// Scene names of downloaded aerial videos, read from the system's aerial catalogs (JSON
// files whose "assets" array holds one object per asset). When an asset id occurs more
// than once, the first catalog read and the first object in it win.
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

}  // namespace klarvesta
