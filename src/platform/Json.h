#pragma once
// JSON parsing without exceptions; integers stay 64-bit exact.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace klarvesta::json {

using Json = nlohmann::json;

// nullopt for malformed input (also for invalid UTF-8 inside strings) and for a document past
// its decoding budget (read_limits::kJsonMaxNesting, kJsonBaseValues, kJsonBytesPerValue),
// which is given up as soon as the budget is spent.
std::optional<Json> parse(const std::string& text);

// Parses `text` and requires an object at its root.
std::optional<Json> parseObject(const std::string& text);

// The text under `key` of an object, when it is a string.
std::optional<std::string> stringFor(const Json& object, const std::string& key);

}  // namespace klarvesta::json
