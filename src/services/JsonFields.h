#pragma once
// Typed members of a JSON object, for the documents the services decode.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Json.h"

namespace klarvesta {

// The member under `key` when it is a JSON number whose value is a whole number within the
// signed 64-bit range; "6.0" and "1e2" read as 6 and 100, as a standard JSON decoder reads
// them, while "5.5", a text or a boolean do not read.
std::optional<std::int64_t> int64For(const json::Json& object, const std::string& key);

}  // namespace klarvesta
