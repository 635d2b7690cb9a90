#pragma once
// The application's information property list (version, build, analytics endpoint) and the
// host of its update feed, both compiled into the binary from the build configuration.
#include <optional>
#include <string>

#include "platform/PropertyList.h"

namespace klarvesta::bundleinfo {

// The main bundle's information dictionary (an empty dictionary if the compiled-in list
// could not be decoded).
plist::Value mainInfo();

// The value under `key` of the main information dictionary, when that value is a text.
std::optional<std::string> text(const std::string& key);

// The host name that serves the update feed.
std::string updateHost();

// Replaces the main information dictionary, for tests; nullopt restores the compiled-in one.
void setMainInfo(std::optional<plist::Value> info);

}  // namespace klarvesta::bundleinfo
