#pragma once
// Reading a property list file whose root must be a dictionary.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/PropertyList.h"

namespace klarvesta::plist {

// The dictionary in a regular file that is not a link and is smaller than `limit` bytes;
// nullopt when the file cannot be read that way, does not parse, or holds something else.
std::optional<Value> readPropertyListDictionary(const std::string& path, std::size_t limit);

}  // namespace klarvesta::plist
