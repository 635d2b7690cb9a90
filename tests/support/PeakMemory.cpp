#include "support/PeakMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace klarvesta::testing {
namespace {

// The peak resident size of a child that runs `work` and exits, in bytes.
std::optional<std::size_t> peakOfChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // reported in kilobytes
}

}  // namespace

std::optional<std::size_t> peakMemoryGrowth(const std::function<void()>& work) {
    const auto idle = peakOfChild([] {});
    const auto busy = peakOfChild(work);
    if (!idle || !busy) return std::nullopt;
    return *busy > *idle ? *busy - *idle : 0;
}

}  // namespace klarvesta::testing
