#pragma once
// The process-list parser behind AdobeCacheScanner::runningApplications(). Not for other layers.
#include <optional>
#include <string>
#include <vector>

namespace klarvesta::adobe_cache {

// The application names in the process-status tool's whole output, unique and sorted.
[[nodiscard]] std::vector<std::string> applicationNames(const std::string& processList);

// The application of one output line (a command name or a full executable path), or nothing
// when the line names no Adobe application that shares the caches.
[[nodiscard]] std::optional<std::string> applicationName(const std::string& processLine);

}  // namespace klarvesta::adobe_cache
