// Which Adobe applications that share the caches are running, from the process list.
#include <set>

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AdobeCacheScannerInternal.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

constexpr const char* kPremierePro = "Premiere Pro";
constexpr const char* kAfterEffects = "After Effects";
constexpr const char* kMediaEncoder = "Media Encoder";

constexpr const char* kApplicationsUnchecked =
    "Running Adobe apps could not be checked. This folder is available for review; use Adobe's built-in cleanup "
    "or rescan when the check is available.";

// Case-sensitive, so callers pass lowercased text.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

ProcessListing AdobeCacheScanner::runningApplications(const std::string& processStatusTool) {
    // "-U" with the user id limits the list to the current user's processes, and "comm=" prints
    // the command names with no header line.
    auto result = platform::runProcess(processStatusTool,
                                       {"-U", std::to_string(platform::currentUserId()), "-o", "comm="});
    // A tool that cannot run or reports failure yields an unavailable listing, which differs from
    // an empty one.
    if (!result || result->exitStatus != 0) return ProcessListing::unavailable();
    if (!text::isValidUtf8(result->output)) return ProcessListing::unavailable();
    return ProcessListing::of(adobe_cache::applicationNames(result->output));
}

std::vector<std::string> adobe_cache::applicationNames(const std::string& processList) {
    std::set<std::string> names;
    std::size_t start = 0;
    // Using "<=" also handles a last line without a trailing newline; after a trailing newline the
    // final slice is empty and skipped, and start then passes the end.
    while (start <= processList.size()) {
        std::size_t end = processList.find('\n', start);
        if (end == std::string::npos) end = processList.size();
        std::string line = processList.substr(start, end - start);
        if (!line.empty()) {
            if (auto name = applicationName(line)) names.insert(*name);
        }
        start = end + 1;
    }
    // The set makes the names unique and sorted.
    return {names.begin(), names.end()};
}

std::optional<std::string> adobe_cache::applicationName(const std::string& processLine) {
    // Surrounding whitespace is trimmed and only the last path component is kept, so " /x/Adobe
    // Premiere Pro.app/Contents/MacOS/Adobe Premiere Pro " becomes "adobe premiere pro".
    std::string n = text::lowercased(paths::lastComponent(text::trimmedWhitespace(processLine)));
    // Premiere Pro is tested first, so a name containing more than one product name maps to the
    // earlier test.
    if (contains(n, "premiere pro") || n == "adobe premiere") return kPremierePro;
    if (contains(n, "after effects") || n == "afterfx" || n == "aerender") return kAfterEffects;
    if (contains(n, "media encoder")) return kMediaEncoder;
    return std::nullopt;
}

std::optional<Refusal> AdobeCacheScanner::runningApplicationsRestriction(const ProcessListing& applications) {
    // An unavailable listing still refuses, because it is unknown whether the caches are in use.
    if (!applications.isAvailable()) return Refusal{kApplicationsUnchecked};
    if (applications.entries().empty()) return std::nullopt;
    // Entries arrive sorted, e.g. {"After Effects", "Premiere Pro"} gives "Close After Effects,
    // Premiere Pro and rescan ...".
    return Refusal{"Close " + text::joined(applications.entries(), ", ") +
                   " and rescan before removing shared media or disk caches."};
}

}  // namespace klarvesta
