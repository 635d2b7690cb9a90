/*
 * Reads the size of the file system holding "/" with statvfs, scaling block counts by the fragment
 * size.
 */
#include "platform/Volume.h"

#include <sys/statvfs.h>

namespace klarvesta::platform {

std::optional<VolumeCapacity> startupVolumeCapacity() {
    struct statvfs st {};
    if (::statvfs("/", &st) != 0) return std::nullopt;
    VolumeCapacity capacity;
    capacity.totalBytes = static_cast<std::int64_t>(st.f_blocks) * static_cast<std::int64_t>(st.f_frsize);
    // f_bavail leaves out blocks reserved for privileged users.
    capacity.availableBytes = static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    return capacity;
}

}  // namespace klarvesta::platform
