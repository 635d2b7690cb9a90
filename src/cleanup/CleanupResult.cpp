#include "cleanup/CleanupResult.h"

#include "model/ByteSizeText.h"

namespace klarvesta {
namespace {

std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? separator : "") + lines[i];
    return out;
}

}  // namespace

std::string CleanupResult::summary() const {
    const bool trash = method == RemovalMethod::trash;
    std::vector<std::string> pieces;
    pieces.push_back(std::string(trash ? "Moved to Trash" : "Permanently removed") + ": " +
                     std::to_string(succeededCount) + " item(s), " + formatByteCount(removedBytes) +
                     " of measured file data.");
    pieces.emplace_back(trash ? "Space is reclaimed after you empty Trash. You can restore files from Trash."
                              : "Removed file sizes are not a measurement of newly available disk space; snapshots "
                                "and shared files can affect recovery.");
    if (failedCount > 0)
        pieces.push_back(std::to_string(failedCount) + " item(s) were not removed:\n" + joined(errors, "\n"));
    if (!warnings.empty()) pieces.push_back(joined(warnings, "\n"));
    return joined(pieces, "\n\n");
}

}  // namespace klarvesta
