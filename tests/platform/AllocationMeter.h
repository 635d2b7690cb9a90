#pragma once
// Measures how much memory the code under test takes through operator new. The test program
// replaces the global operator new and delete to keep the count (AllocationMeter.cpp).
#include <cstddef>

namespace klarvesta::testing {

class AllocationMeter {
public:
    // Starts measuring from the memory in use now.
    AllocationMeter();
    // The most memory in use since the start, above what was in use at the start.
    std::size_t peakGrowth() const;

private:
    std::size_t start_;
};

}  // namespace klarvesta::testing
