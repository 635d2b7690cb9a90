#pragma once
// The audio plug-in discoverer: walks the standard plug-in folders of the user and of the
// machine, describes every bundle it finds and turns each into a finding for review.
#include <optional>
#include <string>
#include <vector>

#include "discovery/AudioPluginScanResult.h"
#include "model/AudioPlugin.h"
#include "model/FolderItem.h"
#include "platform/Json.h"
#include "platform/PropertyList.h"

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
    static AudioPluginScanResult discover();

    // The eight plug-in folders: four under <home>/Library, then the same four under the shared library.
    static std::vector<Location> locations(const std::string& homeDirectory, const std::string& sharedLibrary);

    // Walks the locations; with includeItems false nothing is measured and no findings are built.
    static AudioPluginScanResult scan(const std::vector<Location>& locations, bool includeItems);

    // The bundle's information property list (a dictionary), or nothing. (AudioPluginInfoPlist.cpp)
    static std::optional<plist::Value> readInfoPlist(const std::string& bundlePath);

    // Apple's ASAF plug-ins, which the walk leaves out. (AudioPluginInfoPlist.cpp)
    static bool isAppleASAFPlugin(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist);

    // A VST3 bundle's module information object, or nothing. (AudioPluginModuleInfo.cpp)
    static std::optional<json::Json> readModuleInfo(const std::string& bundlePath);

    // The description of a bundle from its metadata source. (AudioPluginMetadataReader.cpp)
    static AudioPluginMetadata metadata(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist,
                                        AudioPluginFormat format, bool isShared);

    // Links findings that share a bundle or declared key and gives each linked set one
    // resolvedGroupKey, the smallest candidate key of its members. (AudioPluginGrouping.cpp)
    static std::vector<FolderItem> resolveGroupKeys(std::vector<FolderItem> items);
};

}  // namespace klarvesta
