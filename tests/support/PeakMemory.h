#pragma once
// The peak memory of a piece of work, measured in a process of its own: a child forks a
// grandchild that does the work and exits, then reads the grandchild's maximum resident set
// size through getrusage(RUSAGE_CHILDREN), its only child. A grandchild that does nothing
// gives the baseline, so the growth is what the work itself took.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace klarvesta::testing {

struct PeakMemory {
    std::size_t growthBytes = 0;  // the work's peak resident size above the baseline's
    bool result = false;          // what the work answered
};

// Runs `work` as above; nullopt (with the reason in `failure`) when a process could not be
// made or ended abnormally.
std::optional<PeakMemory> measurePeakMemory(const std::function<bool()>& work, std::string& failure);

}  // namespace klarvesta::testing
