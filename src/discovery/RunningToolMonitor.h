#pragma once
// Finds development and build tools of the current user that run with their working folder
// in, below or around a project folder, so that the project's folders are not removed under
// a running server, bundler or build.
#include <optional>
#include <string>
#include <vector>

namespace klarvesta {

// Resolved working folders of running tools, sorted and unique; absent when the check failed.
using RunningToolDirectories = std::optional<std::vector<std::string>>;

class RunningToolMonitor {
public:
    // Shown on a finding while a tool runs in its project or the project's workspace.
    static constexpr const char* kRestriction =
        "A development or build tool is running from this project or its workspace. Stop it and rescan before cleanup.";

    // Runs the list-open-files tool once and parses its answer; absent when the tool cannot
    // start, ends with a non-zero status or prints text that is not UTF-8. Blocks until the
    // tool has ended.
    static RunningToolDirectories runningToolDirectories();

    // kRestriction when one of the directories equals the resolved project folder, lies
    // below it or encloses it; nothing otherwise and nothing for an absent list.
    static std::optional<std::string> restriction(const std::string& projectPath,
                                                  const RunningToolDirectories& runningDirectories);

    // The tool's executable; tests point it at a stand-in ("" restores the default).
    static std::string lsofPath();
    static void setLsofPath(const std::string& path);
};

}  // namespace klarvesta
