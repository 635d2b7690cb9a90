#pragma once
// Runs a program or a function in a child process with a time limit, so that a test of something that could
// hang fails instead of stalling the suite.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace klarvesta::testing {

struct TimedRun {
    bool started = false;
    bool finished = false;  // ended on its own within the limit
    int exitStatus = -1;    // when it finished by exiting
    std::string output;     // what it wrote to stdout
    std::chrono::duration<double> elapsed{};
};

// Runs `program` with `args` (stdout captured, stderr to /dev/null). When it has not ended
// within `limit`, `release` is called (to free a child stuck where even SIGKILL cannot reach
// it, such as a request to a FUSE server that will never answer), then the child is killed
// and reaped.
TimedRun runWithTimeLimit(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit, const std::function<void()>& release);

// The same for `body`, run in a forked child; `output` is the text it returned.
TimedRun runWithTimeLimit(const std::function<std::string()>& body, std::chrono::milliseconds limit,
                          const std::function<void()>& release);

}  // namespace klarvesta::testing
