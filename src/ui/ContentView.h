#pragma once
// The main window's model: the findings and everything the window shows, the user's stored
// lists and their actions, the scan road and the cleanup road. QtCore only: it runs and is
// tested without a display. Every field is read and written on the main thread; scans and
// cleanups run on worker threads and hand their progress and results back as queued calls.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cleanup/CleanupResult.h"
#include "model/AdobeCache.h"
#include "model/DiskSpaceInfo.h"
#include "model/FolderItem.h"
#include "ui/CleanupRequest.h"
#include "ui/ContentViewServices.h"
#include "ui/FolderPanel.h"
#include "ui/ScanMerge.h"

namespace klarvesta {

class ReceiverLink;

// Hashes a finding's id; its bytes are random already.
struct UuidHash {
    std::size_t operator()(const Uuid& id) const noexcept;
};

class ContentView : public QObject {
    Q_OBJECT

public:
    // Reads the stored project folders and excluded paths once, measures the volume and
    // starts observing the stored settings.
    explicit ContentView(std::shared_ptr<const ContentViewServices> services, QObject* parent = nullptr);
    // Does not wait for running background work: it goes on without the model, and what it
    // reports later is dropped.
    ~ContentView() override;

    // Fields.
    const std::vector<FolderItem>& items() const { return items_; }
    DiskSpaceInfo diskInfo() const { return diskInfo_; }
    bool isScanning() const { return isScanning_; }
    bool isCleaning() const { return isCleaning_; }
    const std::string& statusMessage() const { return statusMessage_; }
    double cleanupProgress() const { return cleanupProgress_; }
    const std::string& currentlyCleaningName() const { return currentlyCleaningName_; }
    const std::optional<CleanupRequest>& cleanupRequest() const { return cleanupRequest_; }
    bool showingResultAlert() const { return showingResultAlert_; }
    // The cleanup road's own values. No view draws them, so their changes are not announced:
    // the result sheet reads the last result's text when it opens, after the run has ended.
    const std::optional<CleanupResult>& lastResult() const { return lastResult_; }
    const std::vector<FolderItem>& pendingItems() const { return pendingItems_; }
    std::optional<RemovalMethod> pendingRemovalMethod() const { return pendingRemovalMethod_; }
    bool pendingArtifactAcknowledgment() const { return pendingArtifactAcknowledgment_; }
    // Bound to the stored setting: read from the settings at every use.
    std::string adobeLocationsData() const;
    const std::vector<std::string>& projectFolders() const { return projectFolders_; }
    const std::vector<std::string>& projectWarnings() const { return projectWarnings_; }
    const std::vector<std::string>& scanWarnings() const { return scanWarnings_; }
    const std::vector<std::string>& excludedPaths() const { return excludedPaths_; }

    // The stored Adobe cache folders, decoded afresh (empty when absent or unreadable).
    std::vector<AdobeCacheLocation> adobeLocations() const;
    // The stored audio workstation selection ("" when absent).
    std::string storedAudioWorkstations() const;
    // Stores the selection text as given; the change is announced to every reader.
    void setStoredAudioWorkstations(const std::string& text);

    // Selection totals over the selected findings without a removal restriction, kept up to
    // date by every change of `items`.
    std::int64_t selectedCount() const { return selectedCount_; }
    std::int64_t selectedBytes() const { return selectedBytes_; }

    // The position of the finding with `id` in `items`, if it is there.
    std::optional<std::size_t> positionOf(const Uuid& id) const;
    // Counts the changes of `items` other than selection changes: equal revisions mean the
    // same findings in the same order.
    std::uint64_t itemsRevision() const { return itemsRevision_; }

    // The dashboard's check box of one finding. A finding with a removal restriction is
    // never selected.
    void setItemSelected(const Uuid& id, bool selected);

    // Stored lists.
    void excludePath(const std::string& path);
    void restoreExcludedPath(const std::string& path);
    void setFolderPanel(std::shared_ptr<FolderPanel> panel);
    void chooseProjectFolders();
    void projectFolderPanelDidEnd(PanelResponse response, const std::vector<std::string>& chosenPaths);
    void removeProjectFolder(const std::string& path);
    void saveProjectFoldersAndRescan();
    void addAdobeCacheFolder(AdobeCacheType type);
    void adobeFolderPanelDidEnd(PanelResponse response, const std::vector<std::string>& chosenPaths,
                                AdobeCacheType type);
    void removeAdobeCacheLocation(const AdobeCacheLocation& location);

    // Selection actions.
    void quickSelectSafe();
    void selectAll();
    void deselectAll();

    // Scan road. `finished` runs on the main thread when the run has ended, at once when the
    // run is dropped because a scan or a cleanup is running.
    void performScan(std::function<void()> finished = {});
    // The window's start-up task: measures the volume, then runs the scan road.
    void initialScanTask(std::function<void()> finished = {});
    // The "Rescan" button: a new main-thread job that runs the scan road.
    void rescan();
    // The pipeline's callbacks, callable from any thread: each progress text becomes a new
    // main-thread job that shows it; each warning a job that appends it to `scanWarnings`.
    ContentViewServices::TextCallback scanProgressHandler();
    ContentViewServices::TextCallback scanWarningHandler();

    // Cleanup road.
    void requestCleanup();
    // What the confirmation sheet of `request` is built from; its callback confirms that
    // request only, never one made after it.
    CleanupConfirmationInput confirmationSheet(const CleanupRequest& request);
    // Confirms the request on show: stores what the next cleanup needs and closes the sheet.
    void confirmCleanup(RemovalMethod method, bool acknowledged);
    // Closes the sheet without a confirmation (cancel, escape); nothing else changes.
    void dismissCleanupRequest();
    // Runs every time the confirmation sheet has closed, however it closed.
    void startPendingCleanup();
    void performCleanup(RemovalMethod method);
    // The progress callback for a run with `method`; callable from any thread.
    ContentViewServices::CleanupProgress cleanupProgressHandler(RemovalMethod method);
    // The text of the result sheet: the last result's summary, or, when the last run failed
    // without a result, that it was not carried out and why.
    std::string resultSheetText() const;
    void setShowingResultAlert(bool showing);

signals:
    // Any change of `items`, selection changes included.
    void itemsChanged();
    // The selection of the findings with `ids` changed, and nothing else; `itemsChanged`
    // follows.
    void selectionChanged(const std::vector<klarvesta::Uuid>& ids);
    void diskInfoChanged();
    void isScanningChanged();
    void isCleaningChanged();
    void statusMessageChanged();
    void cleanupProgressChanged();
    void currentlyCleaningNameChanged();
    void cleanupRequestChanged();
    void showingResultAlertChanged();
    void adobeLocationsDataChanged();
    void projectFoldersChanged();
    void projectWarningsChanged();
    void scanWarningsChanged();
    void excludedPathsChanged();
    // The stored settings read at every use changed, by this window or by another writer.
    void storedAudioWorkstationsChanged();

private:
    // Field setters: each announces a real change.
    void setItems(std::vector<FolderItem> items);
    void setDiskInfo(DiskSpaceInfo info);
    void setIsScanning(bool scanning);
    void setIsCleaning(bool cleaning);
    void setStatusMessage(const std::string& message);
    void setCleanupProgress(double fraction);
    void setCurrentlyCleaningName(const std::string& name);
    void setCleanupRequest(std::optional<CleanupRequest> request);
    void setProjectFolders(std::vector<std::string> folders);
    void setProjectWarnings(std::vector<std::string> warnings);
    void setScanWarnings(std::vector<std::string> warnings);
    void setExcludedPaths(std::vector<std::string> paths);

    // Announces a change of a stored setting that has no working copy.
    void storedSettingDidChange(const std::string& key);
    // Stores the Adobe cache folders when they can be encoded, then starts a rescan.
    void storeAdobeLocationsAndRescan(const std::vector<AdobeCacheLocation>& locations);
    // Sets every finding's selection to `rule(finding)`.
    void applySelection(const std::function<bool(const FolderItem&)>& rule);
    // Sets the selection of the finding at `position`; true when it changed. Keeps the totals.
    bool writeSelection(std::size_t position, bool selected);
    // Announces the selection change of the findings with `ids`, if any.
    void announceSelectionChange(const std::vector<Uuid>& ids);
    // Recomputes the totals and the positions by id after `items_` was replaced.
    void indexItems();
    // "Start a rescan": a new main-thread job that runs the scan road.
    void startRescan();

    // Scan road steps after the pipeline and after the project scan.
    void scanPipelineDidFinish(std::vector<FolderItem> systemFindings);
    void projectScanDidFinish(MergedScan merged);
    void finishScan();
    // The scan road's end when its pipeline or project scan failed.
    void scanDidFail();
    void endScan(const std::string& status);
    // Cleanup road steps after the engine has returned, or failed without a result.
    void cleanupDidFinish(CleanupResult result);
    void cleanupDidFail(const std::string& reason);
    void rescanThenShowResult();

    // Shared with the background work, which holds it for as long as it runs.
    std::shared_ptr<const ContentViewServices> services_;
    std::shared_ptr<FolderPanel> folderPanel_;
    SettingsStore::ObserverId settingsObserver_ = 0;
    // Background work reaches the model through this link, which the model cuts when it goes.
    std::shared_ptr<ReceiverLink> link_;

    std::vector<FolderItem> items_;
    std::unordered_map<Uuid, std::size_t, UuidHash> positionOfId_;
    std::uint64_t itemsRevision_ = 0;
    std::int64_t selectedCount_ = 0;
    std::int64_t selectedBytes_ = 0;
    DiskSpaceInfo diskInfo_;
    bool isScanning_ = false;
    bool isCleaning_ = false;
    std::string statusMessage_;
    double cleanupProgress_ = 0;
    std::string currentlyCleaningName_;
    std::optional<CleanupRequest> cleanupRequest_;
    bool showingResultAlert_ = false;
    std::optional<CleanupResult> lastResult_;
    // Why the last cleanup run was not carried out; absent when it ended with a result.
    std::optional<std::string> cleanupFailure_;
    std::vector<FolderItem> pendingItems_;
    std::optional<RemovalMethod> pendingRemovalMethod_;
    bool pendingArtifactAcknowledgment_ = false;
    std::vector<std::string> projectFolders_;
    std::vector<std::string> projectWarnings_;
    std::vector<std::string> scanWarnings_;
    std::vector<std::string> excludedPaths_;

    // Working values of the running scan.
    RememberedSelections rememberedSelections_;
    std::function<void()> scanFinished_;
};

}  // namespace klarvesta
