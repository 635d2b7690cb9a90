/*
 * Holds the window model's lifetime, its field setters and its selection bookkeeping. The
 * constructor loads the stored lists and registers a settings observer. The destructor unregisters
 * that observer and cuts the link that background work posts through. items_ comes with a
 * position-by-id index and selection totals. setItems rebuilds all three through indexItems, and a
 * single selection change adjusts the totals in writeSelection. Every setter emits its signal only
 * when assign reports a real change.
 */
#include "ui/ContentView.h"

#include <QThread>
#include <cstring>

#include "ui/BackgroundWork.h"
#include "ui/StoredLists.h"

namespace klarvesta {
namespace {

const char* const kReadyToScan = "Ready to scan";

// A finding with a removal restriction is never selectable and never counts toward the selection
// totals.
bool isSelectable(const FolderItem& item) { return !item.removalRestriction.has_value(); }

// Assigns `value` to `field` and reports whether it changed.
template <typename T>
bool assign(T& field, T value) {
    // Relies on T's operator==; assigning an equal value leaves the field untouched and returns
    // false, so no signal is emitted.
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

std::size_t UuidHash::operator()(const Uuid& id) const noexcept {
    std::size_t hash = 0;
    // Uses the id's leading sizeof(std::size_t) bytes directly as the hash; memcpy avoids any
    // alignment requirement on the byte array.
    std::memcpy(&hash, id.bytes.data(), sizeof hash);
    return hash;
}

ContentView::ContentView(std::shared_ptr<const ContentViewServices> services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      link_(std::make_shared<ReceiverLink>(this)),
      statusMessage_(kReadyToScan) {
    diskInfo_ = services_->currentDiskSpace();
    projectFolders_ = readStoredPathList(services_->settings(), kProjectFoldersKey);
    excludedPaths_ = readStoredPathList(services_->settings(), kExcludedPathsKey);
    // The observer goes with the window model; a change made on another thread is announced
    // on the model's own thread.
    settingsObserver_ = services_->settings().addObserver([this](const std::string& key) {
        // The observer can fire on any thread. On the model's thread it runs at once; elsewhere it
        // goes through the link, so it is dropped once the destructor has cut it.
        if (QThread::currentThread() == thread())
            storedSettingDidChange(key);
        else
            link_->post([this, key] { storedSettingDidChange(key); });
    });
}

ContentView::~ContentView() {
    // Once the link is cut, nothing posted through it runs on this model, including settings
    // changes announced from other threads.
    services_->settings().removeObserver(settingsObserver_);
    link_->cut();
}

void ContentView::storedSettingDidChange(const std::string& key) {
    if (key == kAdobeCacheLocationsKey) emit adobeLocationsDataChanged();
    if (key == kAudioWorkstationsKey) emit storedAudioWorkstationsChanged();
}

std::string ContentView::adobeLocationsData() const { return readAdobeLocationsData(services_->settings()); }

std::vector<AdobeCacheLocation> ContentView::adobeLocations() const {
    return decodeStoredAdobeLocations(adobeLocationsData());
}

std::string ContentView::storedAudioWorkstations() const {
    return services_->settings().string(kAudioWorkstationsKey).value_or(std::string{});
}

void ContentView::setStoredAudioWorkstations(const std::string& text) {
    services_->settings().setString(kAudioWorkstationsKey, text);
}

std::optional<std::size_t> ContentView::positionOf(const Uuid& id) const {
    const auto found = positionOfId_.find(id);
    if (found == positionOfId_.end()) return std::nullopt;
    return found->second;
}

void ContentView::setItemSelected(const Uuid& id, bool selected) {
    const std::optional<std::size_t> position = positionOf(id);
    // An id not in items_ is ignored, and nothing is announced when the selection was already as
    // requested.
    if (position && writeSelection(*position, selected)) announceSelectionChange({id});
}

void ContentView::quickSelectSafe() {
    applySelection([](const FolderItem& item) { return isSelectable(item) && item.safetyTier == SafetyTier::safe; });
}

void ContentView::selectAll() {
    applySelection([](const FolderItem& item) { return isSelectable(item); });
}

void ContentView::deselectAll() {
    applySelection([](const FolderItem&) { return false; });
}

void ContentView::applySelection(const std::function<bool(const FolderItem&)>& rule) {
    // Only the findings whose selection actually changed are collected, so a pass emits one
    // selectionChanged, or none when nothing changed.
    std::vector<Uuid> changed;
    for (std::size_t position = 0; position < items_.size(); ++position)
        if (writeSelection(position, rule(items_[position]))) changed.push_back(items_[position].id);
    announceSelectionChange(changed);
}

bool ContentView::writeSelection(std::size_t position, bool selected) {
    FolderItem& item = items_[position];
    // A request to select a restricted finding becomes a deselection.
    const bool value = selected && isSelectable(item);
    if (item.isSelected == value) return false;
    item.isSelected = value;
    // Restricted findings were never counted by indexItems, so clearing one here leaves the totals
    // alone. Selecting a finding of size 500 adds 1 and 500; deselecting it takes them back.
    if (isSelectable(item)) {
        const int sign = value ? 1 : -1;
        selectedCount_ += sign;
        selectedBytes_ += sign * item.size;
    }
    return true;
}

void ContentView::announceSelectionChange(const std::vector<Uuid>& ids) {
    if (ids.empty()) return;
    emit selectionChanged(ids);
    emit itemsChanged();
}

void ContentView::setItems(std::vector<FolderItem> items) {
    // An identical list changes nothing: no re-index, no revision bump, no signal.
    if (!assign(items_, std::move(items))) return;
    indexItems();
    // Selection changes go through writeSelection and never reach this line, so the revision moves
    // only when the findings themselves are replaced.
    ++itemsRevision_;
    emit itemsChanged();
}

void ContentView::indexItems() {
    positionOfId_.clear();
    positionOfId_.reserve(items_.size());
    selectedCount_ = 0;
    selectedBytes_ = 0;
    for (std::size_t position = 0; position < items_.size(); ++position) {
        const FolderItem& item = items_[position];
        // try_emplace keeps the first position when two findings share an id.
        positionOfId_.try_emplace(item.id, position);
        // Uses the same selected-and-selectable rule as writeSelection, so the rebuilt totals
        // match the incremental ones.
        if (item.isSelected && isSelectable(item)) {
            ++selectedCount_;
            selectedBytes_ += item.size;
        }
    }
}

void ContentView::setDiskInfo(DiskSpaceInfo info) {
    if (assign(diskInfo_, info)) emit diskInfoChanged();
}

void ContentView::setIsScanning(bool scanning) {
    if (assign(isScanning_, scanning)) emit isScanningChanged();
}

void ContentView::setIsCleaning(bool cleaning) {
    if (assign(isCleaning_, cleaning)) emit isCleaningChanged();
}

void ContentView::setStatusMessage(const std::string& message) {
    if (assign(statusMessage_, message)) emit statusMessageChanged();
}

void ContentView::setCleanupProgress(double fraction) {
    if (assign(cleanupProgress_, fraction)) emit cleanupProgressChanged();
}

void ContentView::setCurrentlyCleaningName(const std::string& name) {
    if (assign(currentlyCleaningName_, name)) emit currentlyCleaningNameChanged();
}

void ContentView::setCleanupRequest(std::optional<CleanupRequest> request) {
    if (assign(cleanupRequest_, std::move(request))) emit cleanupRequestChanged();
}

void ContentView::setShowingResultAlert(bool showing) {
    if (assign(showingResultAlert_, showing)) emit showingResultAlertChanged();
}

void ContentView::setProjectFolders(std::vector<std::string> folders) {
    if (assign(projectFolders_, std::move(folders))) emit projectFoldersChanged();
}

void ContentView::setProjectWarnings(std::vector<std::string> warnings) {
    if (assign(projectWarnings_, std::move(warnings))) emit projectWarningsChanged();
}

void ContentView::setScanWarnings(std::vector<std::string> warnings) {
    if (assign(scanWarnings_, std::move(warnings))) emit scanWarningsChanged();
}

void ContentView::setExcludedPaths(std::vector<std::string> paths) {
    if (assign(excludedPaths_, std::move(paths))) emit excludedPathsChanged();
}

}  // namespace klarvesta
