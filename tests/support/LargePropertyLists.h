#pragma once
// Large property lists of the kinds real users have: settings holding long lists of paths,
// and application information lists declaring many document types.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/PropertyList.h"

namespace klarvesta::testing {

// `count` distinct short paths, as a developer's excluded folders read: /home/ann/src/app-N.
std::vector<std::string> shortPaths(std::size_t count);

// The settings file's content: one project folder and `excludedPaths`, under the keys the
// window stores them under.
plist::Value settingsWithPaths(const std::vector<std::string>& excludedPaths);

// An application's information list declaring `count` document types, each with its name,
// role, rank and content type (2,000 of them make about 600 KB of XML).
plist::Value informationListWithDocumentTypes(std::size_t count);

}  // namespace klarvesta::testing
