// The actions on the user's stored lists: excluded paths, project folders and Adobe cache
// folders, with the folder choosers that add to the last two.
#include <QPointer>
#include <algorithm>

#include "platform/Paths.h"
#include "ui/ContentView.h"
#include "ui/ExclusionRule.h"
#include "ui/StoredLists.h"

namespace klarvesta {
namespace {

const char* const kProjectPanelTitle = "Choose Projects Folders";
const char* const kProjectPanelPrompt = "Add Folders";
const char* const kAdobePanelTitlePrefix = "Choose ";
const char* const kAdobePanelMessage =
    "Select the exact cache folder shown in Adobe's settings. Project folders, footage, exports, and disk "
    "roots are not cache folders.";
const char* const kAdobePanelPrompt = "Add Cache Folder";

// The project chooser allows several folders at once; projectFolderPanelDidEnd then adds each
// chosen folder on its own.
FolderPanelOptions projectFolderPanelOptions() {
    FolderPanelOptions options;
    options.title = kProjectPanelTitle;
    options.prompt = kProjectPanelPrompt;
    options.allowsMultipleSelection = true;
    return options;
}

// Only one folder may be chosen, because adobeFolderPanelDidEnd reads only the first chosen path;
// the title joins the prefix with title(type), so the panel names the cache type.
FolderPanelOptions adobeFolderPanelOptions(AdobeCacheType type) {
    FolderPanelOptions options;
    options.title = kAdobePanelTitlePrefix + title(type);
    options.message = kAdobePanelMessage;
    options.prompt = kAdobePanelPrompt;
    options.allowsMultipleSelection = false;
    return options;
}

// Stored paths are compared as texts: canonically equivalent paths are equal.
bool contains(const std::vector<std::string>& list, const std::string& path) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return isSamePath(entry, path); });
}

// Removes every entry equal to `path` under isSamePath, not only the first; a path not in the list
// leaves the list unchanged.
std::vector<std::string> without(std::vector<std::string> list, const std::string& path) {
    std::erase_if(list, [&](const std::string& entry) { return isSamePath(entry, path); });
    return list;
}

// Two locations match only when both the cache type and the path agree, so one folder can be
// stored once for each type.
bool isSameLocation(const AdobeCacheLocation& a, const AdobeCacheLocation& b) {
    return a.type == b.type && isSamePath(a.path, b.path);
}

}  // namespace

// A path already excluded (under canonical equivalence) changes nothing. Otherwise the path is
// added and stored, and the current findings are pruned in place without a rescan.
void ContentView::excludePath(const std::string& path) {
    if (contains(excludedPaths_, path)) return;
    std::vector<std::string> paths = excludedPaths_;
    paths.push_back(path);
    setExcludedPaths(std::move(paths));
    // Writes excludedPaths_ after the setter, so the stored list is the one the window now holds.
    services_->settings().setStringArray(kExcludedPathsKey, excludedPaths_);

    // Keeps the list's order. For example, excluding /a drops /a and /a/b but keeps /ab, following
    // isCoveredByExclusion.
    std::vector<FolderItem> remaining;
    for (const auto& item : items_)
        if (!isCoveredByExclusion(item.path, path)) remaining.push_back(item);
    setItems(std::move(remaining));
}

// Restoring needs a rescan: the findings the exclusion hid were dropped from items_ and are not
// kept here. The list is stored and rescanned even when `path` was not in it.
void ContentView::restoreExcludedPath(const std::string& path) {
    setExcludedPaths(without(excludedPaths_, path));
    services_->settings().setStringArray(kExcludedPathsKey, excludedPaths_);
    startRescan();
}

void ContentView::setFolderPanel(std::shared_ptr<FolderPanel> panel) { folderPanel_ = std::move(panel); }

void ContentView::chooseProjectFolders() {
    // With no panel set through setFolderPanel, choosing does nothing.
    if (!folderPanel_) return;
    // The QPointer becomes null if the view is destroyed while the panel is open, so a late
    // completion then does nothing.
    QPointer<ContentView> self(this);
    folderPanel_->begin(projectFolderPanelOptions(),
                        [self](PanelResponse response, const std::vector<std::string>& chosenPaths) {
                            if (self) self->projectFolderPanelDidEnd(response, chosenPaths);
                        });
}

void ContentView::projectFolderPanelDidEnd(PanelResponse response, const std::vector<std::string>& chosenPaths) {
    if (response != PanelResponse::confirm) return;
    std::vector<std::string> folders = projectFolders_;
    for (const auto& chosen : chosenPaths) {
        // Empty chosen paths are skipped rather than stored.
        if (chosen.empty()) continue;
        // Each folder is standardised and its links resolved before the check. Repeats, both
        // against the stored list and within this batch, are dropped by contains.
        std::string folder = paths::resolveSymlinks(paths::standardize(chosen));
        if (!contains(folders, folder)) folders.push_back(std::move(folder));
    }
    // On confirm the list is stored and a rescan posted even when no new folder was added.
    setProjectFolders(std::move(folders));
    saveProjectFoldersAndRescan();
}

void ContentView::removeProjectFolder(const std::string& path) {
    setProjectFolders(without(projectFolders_, path));
    saveProjectFoldersAndRescan();
}

// Callers set projectFolders_ first; this stores that list and posts a rescan through startRescan.
void ContentView::saveProjectFoldersAndRescan() {
    services_->settings().setStringArray(kProjectFoldersKey, projectFolders_);
    startRescan();
}

void ContentView::addAdobeCacheFolder(AdobeCacheType type) {
    if (!folderPanel_) return;
    QPointer<ContentView> self(this);
    folderPanel_->begin(adobeFolderPanelOptions(type),
                        [self, type](PanelResponse response, const std::vector<std::string>& chosenPaths) {
                            if (self) self->adobeFolderPanelDidEnd(response, chosenPaths, type);
                        });
}

void ContentView::adobeFolderPanelDidEnd(PanelResponse response, const std::vector<std::string>& chosenPaths,
                                         AdobeCacheType type) {
    // A cancelled panel, an empty selection or an empty first path adds nothing.
    if (response != PanelResponse::confirm || chosenPaths.empty() || chosenPaths.front().empty()) return;
    // Unlike project folders, the cache path is standardised but its links are not resolved.
    const AdobeCacheLocation added{paths::standardize(chosenPaths.front()), type};
    std::vector<AdobeCacheLocation> locations = adobeLocations();
    if (std::any_of(locations.begin(), locations.end(),
                    [&](const AdobeCacheLocation& entry) { return isSameLocation(entry, added); }))
        return;
    locations.push_back(added);
    // A repeat of a stored type-and-path pair has already returned above, with nothing stored and
    // no rescan.
    storeAdobeLocationsAndRescan(locations);
}

// Removes every stored entry matching both type and path, then stores and rescans even if none
// matched.
void ContentView::removeAdobeCacheLocation(const AdobeCacheLocation& location) {
    std::vector<AdobeCacheLocation> locations = adobeLocations();
    std::erase_if(locations, [&](const AdobeCacheLocation& entry) { return isSameLocation(entry, location); });
    storeAdobeLocationsAndRescan(locations);
}

void ContentView::storeAdobeLocationsAndRescan(const std::vector<AdobeCacheLocation>& locations) {
    // When any path is not valid UTF-8 the encoding yields nothing, so the stored bytes stay as
    // they were; the rescan still runs.
    if (auto encoded = encodeStoredAdobeLocations(locations)) {
        services_->settings().setData(kAdobeCacheLocationsKey, *encoded);
    }
    startRescan();
}

}  // namespace klarvesta
