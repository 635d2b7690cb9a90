#pragma once
// Finds development and build tools of the current user that run with their working folder
// in, below or around a project folder, so that the project's folders are not removed under
// a running server, bundler or build. The parser of the tool's answer, the restriction text
// and the tool's path are declared in RunningToolMonitorInternal.h.
#include <optional>
#include <string>
#include <vector>

#include "model/ProcessListing.h"
#include "model/Refusal.h"

namespace klarvesta {

class RunningToolMonitor {
public:
    // Runs the list-open-files tool once and parses its answer: the resolved working folders
    // of running tools, sorted and unique. Nothing when the tool cannot start, ends with a
    // non-zero status or prints text that is not UTF-8: then the listing is unavailable.
    // Blocks until the tool has ended.
    [[nodiscard]] static ProcessListing runningToolDirectories();

    // The running-tool restriction when one of the directories equals the resolved project
    // folder, lies below it or encloses it; nothing otherwise and nothing for an unavailable
    // listing.
    [[nodiscard]] static std::optional<Refusal> restriction(const std::string& projectPath,
                                                            const ProcessListing& runningDirectories);
};

}  // namespace klarvesta
