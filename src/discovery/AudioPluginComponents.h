#pragma once
#include <vector>

#include "platform/PropertyList.h"

namespace klarvesta {

// The "AudioComponents" entry of an information list when it is a list of dictionaries;
// nullptr when the list is absent, is not a list, or holds anything but dictionaries.
[[nodiscard]] const std::vector<plist::Value>* audioComponentList(const plist::Value& infoPlist);

}  // namespace klarvesta
