#pragma once
// The audio plug-in discoverer: walks the standard plug-in folders of the user and of the
// machine, describes every bundle it finds and turns each into a finding for review. The
// helpers that read and describe one bundle are declared in AudioPluginScannerInternal.h.
#include <string>
#include <vector>

#include "discovery/AudioPluginScanResult.h"
#include "model/AudioPlugin.h"

namespace klarvesta {

class AudioPluginScanner {
public:
    // One plug-in folder to walk and the format of the bundles it holds.
    struct Location {
        std::string url;
        AudioPluginFormat format = AudioPluginFormat::au;
        bool isShared = false;

        bool operator==(const Location&) const = default;
    };

    // The walk over the current user's and the shared library (through locations::), with findings.
    [[nodiscard]] static AudioPluginScanResult discover();

    // The eight plug-in folders: four under <home>/Library, then the same four under the shared library.
    [[nodiscard]] static std::vector<Location> locations(const std::string& homeDirectory,
                                                         const std::string& sharedLibrary);

    // Walks the locations; with includeItems false nothing is measured and no findings are built.
    [[nodiscard]] static AudioPluginScanResult scan(const std::vector<Location>& locations, bool includeItems);
};

}  // namespace klarvesta
