#pragma once
// Reading a JSON file whose root must be an object.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/Json.h"

namespace klarvesta::json {

// The object in a regular file that is not a link and is smaller than `limit` bytes, with the
// parts `keep` selects; nullopt when the file cannot be read that way, does not parse, or holds
// something else.
std::optional<Json> readJsonObject(const std::string& path, std::size_t limit,
                                   const Selection& keep = Selection::whole());

}  // namespace klarvesta::json
