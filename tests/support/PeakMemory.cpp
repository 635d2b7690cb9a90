#include "support/PeakMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace klarvesta::testing {
namespace {

constexpr int kAnsweredTrue = 10;
constexpr int kAnsweredFalse = 11;

// Waits for `pid`; its exit code, or -1 when it did not exit normally.
int exitCodeOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Sample {
    long maxResidentKilobytes = 0;
    int workExit = -1;
};

// In a child: forks the grandchild that runs `work`, then writes the grandchild's exit code
// and maximum resident size to `fd`.
[[noreturn]] void sampleInChild(const std::function<bool()>& work, int fd) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ::_exit(work() ? kAnsweredTrue : kAnsweredFalse);
    Sample sample;
    if (grandchild > 0) sample.workExit = exitCodeOf(grandchild);
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    sample.maxResidentKilobytes = usage.ru_maxrss;
    const bool written = ::write(fd, &sample, sizeof sample) == static_cast<ssize_t>(sizeof sample);
    ::_exit(written ? 0 : 1);
}

std::optional<Sample> sample(const std::function<bool()>& work, std::string& failure) {
    int fds[2];
    if (::pipe(fds) != 0) {
        failure = std::string("pipe: ") + std::strerror(errno);
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        sampleInChild(work, fds[1]);
    }
    ::close(fds[1]);
    Sample result;
    const bool read = child > 0 && ::read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    ::close(fds[0]);
    if (child < 0 || exitCodeOf(child) != 0 || !read) {
        failure = "the measuring process failed";
        return std::nullopt;
    }
    if (result.workExit != kAnsweredTrue && result.workExit != kAnsweredFalse) {
        failure = "the work did not end normally (exit code " + std::to_string(result.workExit) + ")";
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<PeakMemory> measurePeakMemory(const std::function<bool()>& work, std::string& failure) {
    auto baseline = sample([] { return true; }, failure);
    if (!baseline) return std::nullopt;
    auto measured = sample(work, failure);
    if (!measured) return std::nullopt;
    const long growth = measured->maxResidentKilobytes - baseline->maxResidentKilobytes;
    return PeakMemory{growth > 0 ? static_cast<std::size_t>(growth) * 1024 : 0, measured->workExit == kAnsweredTrue};
}

}  // namespace klarvesta::testing
