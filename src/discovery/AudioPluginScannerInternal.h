#pragma once
// The helpers of the audio plug-in walk that read and describe one bundle, and the grouping of
// its findings (see AudioPluginScanner.h). Not for other layers: they call AudioPluginScanner::scan().
#include <optional>
#include <string>
#include <vector>

#include "model/AudioPlugin.h"
#include "model/FolderItem.h"
#include "platform/Json.h"
#include "platform/PropertyList.h"

namespace klarvesta::audio_plugin {

// The bundle's information property list (a dictionary), or nothing. (AudioPluginInfoPlist.cpp)
[[nodiscard]] std::optional<plist::Value> readInfoPlist(const std::string& bundlePath);

// Apple's ASAF plug-ins, which the walk leaves out. (AudioPluginInfoPlist.cpp)
[[nodiscard]] bool isAppleASAFPlugin(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist);

// A VST3 bundle's module information object, or nothing. (AudioPluginModuleInfo.cpp)
[[nodiscard]] std::optional<json::Json> readModuleInfo(const std::string& bundlePath);

// The description of a bundle from its metadata source. (AudioPluginMetadataReader.cpp)
[[nodiscard]] AudioPluginMetadata metadata(const std::string& bundlePath, const std::optional<plist::Value>& infoPlist,
                                           AudioPluginFormat format, bool isShared);

// Links findings that share a bundle or declared key and gives each linked set one
// resolvedGroupKey, the smallest candidate key of its members. (AudioPluginGrouping.cpp)
[[nodiscard]] std::vector<FolderItem> resolveGroupKeys(std::vector<FolderItem> items);

}  // namespace klarvesta::audio_plugin
