#pragma once
// Running a piece of work on a thread of its own with a stack of a chosen size, for
// library code whose recursion depth follows its input.
#include <cstddef>
#include <functional>

namespace klarvesta {

// Runs `work` on a new thread with a stack of `stackBytes` and waits for it. False (and
// `work` not run) when no such thread can be started.
bool runOnLargeStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace klarvesta
