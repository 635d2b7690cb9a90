#pragma once
// Runs a system tool and collects its standard output.
#include <optional>
#include <string>
#include <vector>

namespace klarvesta::platform {

struct ProcessResult {
    int exitStatus = -1;  // the exit code, or -1 when the process did not exit normally
    std::string output;   // everything written to standard output
};

// Starts `executable` (an absolute path, no shell) with `arguments`; standard input and
// standard error are /dev/null. Reads standard output to its end, then waits.
// nullopt when the process could not be started.
std::optional<ProcessResult> runProcess(const std::string& executable, const std::vector<std::string>& arguments);

// The real user id of this process.
unsigned currentUserId();

}  // namespace klarvesta::platform
