#pragma once
#include <cstdint>
#include <string>

namespace klarvesta {

// The text under which every byte count is shown: "0 B" for 0 and below, otherwise the
// platform's file-style byte text.
[[nodiscard]] std::string formatByteCount(std::int64_t bytes);

}  // namespace klarvesta
