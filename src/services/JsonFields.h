#pragma once
// Typed members of a JSON object, for the documents the services decode.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Json.h"

namespace klarvesta {

// The member under `key` when it is a JSON integer within the signed 64-bit range (a number
// with a fraction or an exponent is not an integer).
std::optional<std::int64_t> int64For(const json::Json& object, const std::string& key);

}  // namespace klarvesta
