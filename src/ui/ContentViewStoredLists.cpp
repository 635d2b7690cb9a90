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

FolderPanelOptions projectFolderPanelOptions() {
    FolderPanelOptions options;
    options.title = kProjectPanelTitle;
    options.prompt = kProjectPanelPrompt;
    options.allowsMultipleSelection = true;
    return options;
}

FolderPanelOptions adobeFolderPanelOptions(AdobeCacheType type) {
    FolderPanelOptions options;
    options.title = kAdobePanelTitlePrefix + title(type);
    options.message = kAdobePanelMessage;
    options.prompt = kAdobePanelPrompt;
    options.allowsMultipleSelection = false;
    return options;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

std::vector<std::string> without(std::vector<std::string> list, const std::string& text) {
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
    return list;
}

}  // namespace

void ContentView::excludePath(const std::string& path) {
    if (contains(excludedPaths_, path)) return;
    std::vector<std::string> paths = excludedPaths_;
    paths.push_back(path);
    setExcludedPaths(std::move(paths));
    services_.settings->setStringArray(kExcludedPathsKey, excludedPaths_);

    std::vector<FolderItem> remaining;
    for (const auto& item : items_)
        if (!isCoveredByExclusion(item.path, path)) remaining.push_back(item);
    setItems(std::move(remaining));
}

void ContentView::restoreExcludedPath(const std::string& path) {
    setExcludedPaths(without(excludedPaths_, path));
    services_.settings->setStringArray(kExcludedPathsKey, excludedPaths_);
    startRescan();
}

void ContentView::setFolderPanel(std::shared_ptr<FolderPanel> panel) { folderPanel_ = std::move(panel); }

void ContentView::chooseProjectFolders() {
    if (!folderPanel_) return;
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
        if (chosen.empty()) continue;
        std::string folder = paths::resolveSymlinks(paths::standardize(chosen));
        if (!contains(folders, folder)) folders.push_back(std::move(folder));
    }
    setProjectFolders(std::move(folders));
    saveProjectFoldersAndRescan();
}

void ContentView::removeProjectFolder(const std::string& path) {
    setProjectFolders(without(projectFolders_, path));
    saveProjectFoldersAndRescan();
}

void ContentView::saveProjectFoldersAndRescan() {
    services_.settings->setStringArray(kProjectFoldersKey, projectFolders_);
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
    if (response != PanelResponse::confirm || chosenPaths.empty() || chosenPaths.front().empty()) return;
    const AdobeCacheLocation added{paths::standardize(chosenPaths.front()), type};
    std::vector<AdobeCacheLocation> locations = adobeLocations();
    if (std::find(locations.begin(), locations.end(), added) != locations.end()) return;
    locations.push_back(added);
    storeAdobeLocationsAndRescan(locations);
}

void ContentView::removeAdobeCacheLocation(const AdobeCacheLocation& location) {
    std::vector<AdobeCacheLocation> locations = adobeLocations();
    locations.erase(std::remove(locations.begin(), locations.end(), location), locations.end());
    storeAdobeLocationsAndRescan(locations);
}

void ContentView::storeAdobeLocationsAndRescan(const std::vector<AdobeCacheLocation>& locations) {
    if (auto encoded = encodeStoredAdobeLocations(locations)) {
        services_.settings->setData(kAdobeCacheLocationsKey, *encoded);
    }
    startRescan();
}

}  // namespace klarvesta
