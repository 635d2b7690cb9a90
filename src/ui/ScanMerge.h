#pragma once
// How one scan's findings become the main window's list: system findings first, then the
// project findings; excluded and repeated paths left out; earlier selections carried over.
#include <map>
#include <string>
#include <vector>

#include "discovery/DiscoveryResult.h"
#include "model/FolderItem.h"

namespace klarvesta {

// Finding path -> selected, from the current list; the first finding with a path decides.
// Keyed by pathComparisonKey (ExclusionRule.h): canonically equivalent paths are one path.
using RememberedSelections = std::map<std::string, bool>;

RememberedSelections rememberSelections(const std::vector<FolderItem>& items);

// The merged list: `systemFindings` then `projectFindings`, each in its order, without
// findings covered by an excluded path and without repeats of a path already kept (the
// first surviving finding with a path wins; paths are compared as texts, canonically
// equivalent paths being equal). A kept finding whose path is remembered is
// selected exactly when it was selected before and carries no removal restriction; any
// other finding keeps the selection its discoverer gave it.
std::vector<FolderItem> mergeScanFindings(std::vector<FolderItem> systemFindings,
                                          std::vector<FolderItem> projectFindings,
                                          const std::vector<std::string>& excludedPaths,
                                          const RememberedSelections& remembered);

// One scan's findings merged on a worker thread, with what the merge was made from, so that
// the window can merge again when its exclusions changed while the worker ran.
struct MergedScan {
    std::vector<FolderItem> items;
    std::vector<std::string> projectWarnings;
    std::vector<std::string> excludedPaths;  // the exclusions the merge applied
    std::vector<FolderItem> systemFindings;
    std::vector<FolderItem> projectFindings;
};

MergedScan mergeScan(std::vector<FolderItem> systemFindings, DiscoveryResult projects,
                     std::vector<std::string> excludedPaths, const RememberedSelections& remembered);

}  // namespace klarvesta
