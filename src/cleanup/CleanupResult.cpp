/*
 * Builds the result sheet text for a finished run: a count and byte line worded by the removal
 * method, a note on reclaimed space, then the errors and the warnings when present, with a blank
 * line between blocks.
 */
#include "cleanup/CleanupResult.h"

#include "model/ByteSizeText.h"
#include "platform/Text.h"

namespace klarvesta {
std::string CleanupResult::summary() const {
    const bool trash = method == RemovalMethod::trash;
    std::vector<std::string> pieces;
    pieces.push_back(std::string(trash ? "Moved to Trash" : "Permanently removed") + ": " +
                     std::to_string(succeededCount) + " item(s), " + formatByteCount(removedBytes) +
                     " of measured file data.");
    pieces.emplace_back(trash ? "Space is reclaimed after you empty Trash. You can restore files from Trash."
                              : "Removed file sizes are not a measurement of newly available disk space; snapshots "
                                "and shared files can affect recovery.");
    // The failed count heads the error lines, one per line; the block is left out when failedCount
    // is zero.
    if (failedCount > 0)
        pieces.push_back(std::to_string(failedCount) + " item(s) were not removed:\n" + text::joined(errors, "\n"));
    if (!warnings.empty()) pieces.push_back(text::joined(warnings, "\n"));
    return text::joined(pieces, "\n\n");
}

}  // namespace klarvesta
