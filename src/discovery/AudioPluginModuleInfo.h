#pragma once
#include <optional>

#include "platform/Json.h"
#include "platform/PropertyList.h"

namespace klarvesta {

// The metadata source of a VST3 bundle with module information: a copy of its information
// list (an empty dictionary when there is none) in which the module's factory vendor
// replaces "CFBundleVendor" and its single audio-module class name replaces
// "CFBundleDisplayName", each only when the module information gives one.
[[nodiscard]] plist::Value applyModuleInfo(const std::optional<plist::Value>& infoPlist, const json::Json& moduleInfo);

}  // namespace klarvesta
