#pragma once
// The plug-in walk over given folders, the helpers that read and describe one bundle, and the
// grouping of its findings (see AudioPluginScanner.h). The leftover re-check repeats the walk
// without findings. Not for other layers: they call AudioPluginScanner::discover().
#include <optional>
#include <string>
#include <vector>

#include "discovery/AudioPluginScanResult.h"
#include "model/AudioPlugin.h"
#include "model/FolderItem.h"
#include "model/StorageMeasurement.h"
#include "platform/Json.h"
#include "platform/MountTable.h"
#include "platform/PropertyList.h"

namespace klarvesta::audio_plugin {

// One plug-in folder to walk and the format of the bundles it holds.
struct Location {
    std::string url;
    AudioPluginFormat format = AudioPluginFormat::au;
    bool isShared = false;

    bool operator==(const Location&) const = default;
};

// The eight plug-in folders: four under <home>/Library, then the same four under the shared
// library. (AudioPluginScanner.cpp)
[[nodiscard]] std::vector<Location> locations(const std::string& homeDirectory, const std::string& sharedLibrary);

// Walks the locations; with includeItems false nothing is measured and no findings are built.
// A folder that `mounts` lists as a mount point is not looked at and gives a warning.
// (AudioPluginScanner.cpp)
[[nodiscard]] AudioPluginScanResult scan(const std::vector<Location>& locations, bool includeItems,
                                         const fs::MountTable& mounts);

// The bundle's information property list (a dictionary), or nothing. (AudioPluginInfoPlist.cpp)
[[nodiscard]] std::optional<plist::Value> readInfoPlist(const std::string& bundlePath);

// Apple's ASAF plug-ins, which the walk leaves out. (AudioPluginInfoPlist.cpp)
[[nodiscard]] bool isAppleASAFPlugin(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist);

// The "AudioComponents" entry of an information list when it is a list of dictionaries;
// nullptr when the list is absent, is not a list, or holds anything but dictionaries.
// (AudioPluginComponents.cpp)
[[nodiscard]] const std::vector<plist::Value>* audioComponentList(const plist::Value& infoPlist);

// A VST3 bundle's module information object, or nothing. (AudioPluginModuleInfo.cpp)
[[nodiscard]] std::optional<json::Json> readModuleInfo(const std::string& bundlePath);

// The metadata source of a VST3 bundle with module information: a copy of its information
// list (an empty dictionary when there is none) in which the module's factory vendor
// replaces "CFBundleVendor" and its single audio-module class name replaces
// "CFBundleDisplayName", each only when the module information gives one. (AudioPluginModuleInfo.cpp)
[[nodiscard]] plist::Value applyModuleInfo(const std::optional<plist::Value>& infoPlist, const json::Json& moduleInfo);

// The description of a bundle from its metadata source. (AudioPluginMetadataReader.cpp)
[[nodiscard]] AudioPluginMetadata metadata(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist,
                                           AudioPluginFormat format, bool isShared);

// The finding of an installed bundle at `bundlePath` (its resolved path) measured as given.
// (AudioPluginFinding.cpp)
[[nodiscard]] FolderItem makeAudioPluginFinding(const std::string& bundlePath, const AudioPluginMetadata& metadata,
                                                bool infoPlistMissing, const StorageMeasurement& measurement);

// Links findings that share a bundle or declared key and gives each linked set one
// resolvedGroupKey, the smallest candidate key of its members. (AudioPluginGrouping.cpp)
[[nodiscard]] std::vector<FolderItem> resolveGroupKeys(std::vector<FolderItem> items);

}  // namespace klarvesta::audio_plugin
