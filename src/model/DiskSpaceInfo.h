#pragma once
#include <cstdint>

namespace klarvesta {

// Figures of the start-up volume; a figure that cannot be read is 0.
struct DiskSpaceInfo {
    std::int64_t totalBytes = 0;
    std::int64_t freeBytes = 0;

    [[nodiscard]] static DiskSpaceInfo current();

    bool operator==(const DiskSpaceInfo&) const = default;
};

}  // namespace klarvesta
