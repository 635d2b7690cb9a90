/*
 * Loads the findings of a scan document, marks as selected exactly the paths given with --select,
 * and runs the cleanup engine on them with the chosen removal method, printing one JSON result.
 * runClean first points the home and root folders, then readFindings reads the file (capped at
 * kMaxDocumentBytes) and decodes it through findingsFromDocumentText, and selectExactly overwrites
 * every item's selection flag. The progress callback collects {path, fraction} entries, and
 * resultJson places them beside the result's counts, paths, errors and summary. A document that
 * cannot be read or decoded ends with exit code 1 before anything is removed.
 */
#include <algorithm>
#include <limits>

#include "CliCommands.h"
#include "cleanup/Cleaner.h"
#include "cleanup/DefaultRechecks.h"
#include "cleanup/PlatformRemovalOperations.h"
#include "platform/FileSystem.h"

namespace klarvesta::cli {
namespace {

// A scan document is small; anything this large is not one.
constexpr std::size_t kMaxDocumentBytes = 256u * 1024 * 1024;

// Selects exactly the findings whose path is one of `selected`; every other one is unselected.
void selectExactly(std::vector<FolderItem>& items, const std::vector<std::string>& selected) {
    // Any selection stored in the document is replaced: each item's flag comes only from
    // `selected`. A selected path that matches no finding selects nothing, and duplicates change
    // nothing. The search is linear for each item.
    for (auto& item : items)
        item.isSelected = std::find(selected.begin(), selected.end(), item.path) != selected.end();
}

OrderedJson resultJson(const CleanupResult& result, const OrderedJson& progress) {
    return OrderedJson{{"removedBytes", result.removedBytes},
                       {"succeededCount", result.succeededCount},
                       {"failedCount", result.failedCount},
                       {"errors", result.errors},
                       {"warnings", result.warnings},
                       {"succeededPaths", result.succeededPaths},
                       {"method", rawValue(result.method)},
                       {"summary", result.summary()},
                       {"progress", progress}};
}

// The findings of the document at `path`; its text and decoded tree are gone on return.
std::optional<std::vector<FolderItem>> readFindings(const std::string& path) {
    // A failed read and a failed decode both give nullopt, which runClean reports as an unreadable
    // scan document.
    auto text = fs::readFile(path, kMaxDocumentBytes);
    if (!text) return std::nullopt;
    return findingsFromDocumentText(*text);
}

}  // namespace

int runClean(const CleanArguments& arguments, std::ostream& out, std::ostream& err) {
    applyLocations(arguments.home, arguments.root);
    auto items = readFindings(arguments.findingsFile);
    if (!items) {
        err << "klarvesta-cli: " << arguments.findingsFile << " is not a readable scan document\n";
        return 1;
    }
    selectExactly(*items, arguments.selected);
    OrderedJson progress = OrderedJson::array();
    // The cleaner gets the default rechecks and the platform's removal operations.
    const Cleaner cleaner(std::make_shared<DefaultRechecks>(), std::make_shared<PlatformRemovalOperations>());
    CleanupResult result = cleaner.remove(*items, arguments.method, arguments.acknowledgeArtifacts,
                                          [&](const FolderItem& item, double fraction) {
                                              // The callback captures `progress` by reference, so
                                              // each report appends one entry that is printed
                                              // later under "progress".
                                              progress.push_back({{"path", item.path}, {"fraction", fraction}});
                                          });
    // The exit code is 0 even when some removals failed; only failedCount and errors in the
    // printed result show that.
    out << dumpDocument(resultJson(result, progress)) << "\n";
    return 0;
}

}  // namespace klarvesta::cli
