#pragma once
// The platform's file-style byte-count text: decimal units, adaptive fraction digits.
#include <cstdint>
#include <string>

namespace klarvesta::platform {

// "1 byte", "512 bytes", "2 KB", "1.5 MB", "1.23 GB", "4.1 TB" (trailing zeros dropped).
std::string byteCountText(std::int64_t bytes);

}  // namespace klarvesta::platform
