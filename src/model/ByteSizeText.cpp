/*
 * Formats byte counts, turning zero and negative counts into "0 B" before the platform formatter
 * sees them.
 */
#include "model/ByteSizeText.h"

#include "platform/ByteCount.h"

namespace klarvesta {

std::string formatByteCount(std::int64_t bytes) {
    if (bytes < 1) return "0 B";
    return platform::byteCountText(bytes);
}

}  // namespace klarvesta
