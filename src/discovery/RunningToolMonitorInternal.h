#pragma once
// The parser behind RunningToolMonitor::runningToolDirectories(). Not for other layers.
#include <string>
#include <vector>

namespace klarvesta::running_tools {

// The working folders of the tool processes named in field output ("p", "c" and "n"
// lines), links resolved, unique and sorted.
[[nodiscard]] std::vector<std::string> parseLsofOutput(const std::string& output);

}  // namespace klarvesta::running_tools
