#pragma once
#include <cstdint>
#include <optional>

namespace klarvesta::platform {

struct VolumeCapacity {
    std::int64_t totalBytes = 0;
    std::int64_t availableBytes = 0;  // available to an unprivileged user
};

// Figures of the file system holding "/"; nullopt when they cannot be read.
std::optional<VolumeCapacity> startupVolumeCapacity();

}  // namespace klarvesta::platform
