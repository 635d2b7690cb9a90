#pragma once
// The parser and the tool path behind RunningToolMonitor::runningToolDirectories(), and the text
// of restriction(). Not for other layers.
#include <string>
#include <vector>

namespace klarvesta::running_tools {

// Shown on a finding while a tool runs in its project or the project's workspace.
constexpr const char* kRestriction =
    "A development or build tool is running from this project or its workspace. Stop it and rescan before cleanup.";

// The list-open-files tool's executable; tests point it at a stand-in ("" restores the default).
[[nodiscard]] std::string lsofPath();
void setLsofPath(const std::string& path);

// The working folders of the tool processes named in field output ("p", "c" and "n"
// lines), links resolved, unique and sorted.
[[nodiscard]] std::vector<std::string> parseLsofOutput(const std::string& output);

}  // namespace klarvesta::running_tools
