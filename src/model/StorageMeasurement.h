#pragma once
#include <cstdint>

namespace klarvesta {

// The result of one size measurement.
struct StorageMeasurement {
    std::int64_t bytes = 0;
    bool isComplete = true;  // false when some entry could not be inspected

    bool operator==(const StorageMeasurement&) const = default;
};

}  // namespace klarvesta
