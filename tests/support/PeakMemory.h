#pragma once
// How much memory a piece of work takes at its peak, measured by the kernel: the work runs in a
// forked child, and the child's highest resident size is compared with that of a child that
// does nothing. What the work allocates and touches counts, whatever allocator it goes through.
#include <cstddef>
#include <functional>
#include <optional>

namespace klarvesta::testing {

// The growth of the peak resident size, in bytes, that `work` causes; nullopt when a child
// could not be run or did not end normally.
std::optional<std::size_t> peakMemoryGrowth(const std::function<void()>& work);

}  // namespace klarvesta::testing
