#pragma once
// Finds development and build tools of the current user that run with their working folder
// in, below or around a project folder, so that the project's folders are not removed under
// a running server, bundler or build.
#include <optional>
#include <string>
#include <vector>

#include "model/ProcessListing.h"
#include "model/Refusal.h"

namespace klarvesta {

class RunningToolMonitor {
public:
    // Shown on a finding while a tool runs in its project or the project's workspace.
    static constexpr const char* kRestriction =
        "A development or build tool is running from this project or its workspace. Stop it and rescan before cleanup.";

    // Runs the list-open-files tool once and parses its answer: the resolved working folders
    // of running tools, sorted and unique. Nothing when the tool cannot start, ends with a
    // non-zero status or prints text that is not UTF-8: then the listing is unavailable.
    // Blocks until the tool has ended.
    [[nodiscard]] static ProcessListing runningToolDirectories();

    // kRestriction when one of the directories equals the resolved project folder, lies
    // below it or encloses it; nothing otherwise and nothing for an unavailable listing.
    [[nodiscard]] static std::optional<Refusal> restriction(const std::string& projectPath,
                                                            const ProcessListing& runningDirectories);

    // The tool's executable; tests point it at a stand-in ("" restores the default).
    [[nodiscard]] static std::string lsofPath();
    static void setLsofPath(const std::string& path);
};

}  // namespace klarvesta
