/*
 * Asks the list-open-files tool for the working folders of the current user's processes, keeps
 * those of known development tools, and checks project folders against them.
 * runningToolDirectories runs the tool once with field output and rejects a failed run or
 * non-UTF-8 text. parseLsofOutput tracks each process record's command name and collects its
 * resolved working folder. restriction compares a resolved project path with each folder in both
 * directions. The tool path can be overridden, with a mutex guarding every read and write.
 */
#include "discovery/RunningToolMonitor.h"

#include "discovery/RunningToolMonitorInternal.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SystemTools.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

// Command names of the tools that count; "react-script" is matched as written.
constexpr std::array<std::string_view, 14> kToolNames = {
    "node", "next",  "vite",       "npm",          "yarn",  "pnpm",  "bun",
    "java", "gradle", "xcodebuild", "swift", "swift-build", "clang", "react-script"};

// The command is lowercased before this exact match, so "react-scripts" or "node20" does not
// count.
bool isToolName(const std::string& command) {
    return std::find(kToolNames.begin(), kToolNames.end(), command) != kToolNames.end();
}

std::mutex& lsofPathMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& lsofPathOverride() {
    static std::string path;
    return path;
}

// Splits at line feeds, dropping empty lines.
std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The "<=" keeps a final line with no trailing line feed. "a\n\nb" gives "a" and "b", and the
    // empty middle line is skipped because end equals start.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The arguments handed to the tool: the current user's working-folder entries in field
// output.
std::vector<std::string> lsofArguments() {
    // The "-a" flag makes lsof join the user and descriptor selections, so only this user's
    // working-folder entries are listed.
    return {"-b", "-w", "-n", "-P", "-a", "-u", std::to_string(platform::currentUserId()),
            "-d", "cwd", "-F", "pcn"};
}

}  // namespace

ProcessListing RunningToolMonitor::runningToolDirectories() {
    auto result = platform::runProcess(running_tools::lsofPath(), lsofArguments());
    // A non-zero exit status makes the whole listing unavailable instead of partly parsed.
    if (!result || result->exitStatus != 0) return ProcessListing::unavailable();
    if (!text::isValidUtf8(result->output)) return ProcessListing::unavailable();
    return ProcessListing::of(running_tools::parseLsofOutput(result->output));
}

std::vector<std::string> running_tools::parseLsofOutput(const std::string& output) {
    std::set<std::string> directories;
    std::string command;
    for (const auto& line : nonEmptyLines(output)) {
        // Every line is non-empty, so the first character is the field letter and the rest is its
        // value.
        const std::string value = line.substr(1);
        switch (line.front()) {
            // A new process record clears the name, so a process without a "c" line does not
            // inherit the previous command.
            case 'p': command.clear(); break;
            case 'c': command = text::lowercased(value); break;
            case 'n':
                // Only absolute paths are kept, and each is resolved before it is collected.
                if (isToolName(command) && !value.empty() && value.front() == '/')
                    directories.insert(paths::resolveSymlinks(value));
                break;
            default: break;
        }
    }
    // The set makes the result sorted and unique.
    return {directories.begin(), directories.end()};
}

std::optional<Refusal> RunningToolMonitor::restriction(const std::string& projectPath,
                                                       const ProcessListing& runningDirectories) {
    const std::string project = paths::resolveSymlinks(projectPath);
    for (const auto& directory : runningDirectories.entries()) {
        // For project /w/app, the folders /w/app, /w/app/src and the enclosing workspace /w all
        // match. The "/" keeps /w/app2 from matching.
        if (directory == project || directory.starts_with(project + "/") || project.starts_with(directory + "/"))
            return Refusal{running_tools::kRestriction};
    }
    return std::nullopt;
}

std::string running_tools::lsofPath() {
    std::lock_guard lock(lsofPathMutex());
    // An empty override falls back to the system tool path.
    return lsofPathOverride().empty() ? std::string(system_tools::kListOpenFiles) : lsofPathOverride();
}

void running_tools::setLsofPath(const std::string& path) {
    std::lock_guard lock(lsofPathMutex());
    lsofPathOverride() = path;
}

}  // namespace klarvesta
