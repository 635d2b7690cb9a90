// The cleanup road: from the selection to a confirmed request, the cleanup engine on a
// worker thread, the removed findings dropped, a rescan, and the result sheet.
#include <QPointer>
#include <algorithm>
#include <set>

#include "ui/BackgroundWork.h"
#include "ui/ContentView.h"
#include "ui/ExclusionRule.h"

namespace klarvesta {
namespace {

const char* const kNoResults = "No results.";
const char* const kCleanupNotCarriedOut =
    "The cleanup was not carried out. It stopped with an error before it could report what it removed; the list "
    "shows what the rescan found.";

std::string progressText(RemovalMethod method, const std::string& name) {
    const char* verb = method == RemovalMethod::trash ? "Move to Trash" : "Delete Permanently";
    return std::string(verb) + ": " + name;
}

}  // namespace

void ContentView::requestCleanup() {
    std::vector<FolderItem> chosen;
    for (const auto& item : items_)
        if (item.isSelected && !item.removalRestriction) chosen.push_back(item);
    setCleanupRequest(CleanupRequest{Uuid::random(), std::move(chosen)});
}

CleanupConfirmationInput ContentView::confirmationSheet(const CleanupRequest& request) {
    QPointer<ContentView> self(this);
    Uuid requestID = request.id;
    return {request.items, [self, requestID](RemovalMethod method, bool acknowledged) {
                // The sheet confirms its own request only; a stale sheet confirms nothing.
                if (self && self->cleanupRequest_ && self->cleanupRequest_->id == requestID)
                    self->confirmCleanup(method, acknowledged);
            }};
}

void ContentView::confirmCleanup(RemovalMethod method, bool acknowledged) {
    if (!cleanupRequest_) return;
    pendingArtifactAcknowledgment_ = acknowledged;
    pendingItems_ = cleanupRequest_->items;
    pendingRemovalMethod_ = method;
    setCleanupRequest(std::nullopt);
}

void ContentView::dismissCleanupRequest() { setCleanupRequest(std::nullopt); }

void ContentView::startPendingCleanup() {
    if (!pendingRemovalMethod_) return;
    const RemovalMethod method = *pendingRemovalMethod_;
    pendingRemovalMethod_.reset();
    postToThreadOf(this, [this, method] { performCleanup(method); });
}

void ContentView::performCleanup(RemovalMethod method) {
    if (isCleaning_ || isScanning_) return;
    std::vector<FolderItem> findings = pendingItems_;
    setIsCleaning(true);
    setCleanupProgress(0);
    const bool acknowledged = pendingArtifactAcknowledgment_;

    runInBackground(
        backgroundPool(), link_,
        [services = services_, findings = std::move(findings), method, acknowledged,
         progress = cleanupProgressHandler(method)] {
            return services->removeItems(findings, method, acknowledged, progress);
        },
        [this](CleanupResult result) { cleanupDidFinish(std::move(result)); },
        [this](const std::string& reason) { cleanupDidFail(reason); });
}

ContentViewServices::CleanupProgress ContentView::cleanupProgressHandler(RemovalMethod method) {
    return [this, link = link_, method](const FolderItem& item, double fraction) {
        link->post([this, text = progressText(method, item.name), fraction] {
            setCurrentlyCleaningName(text);
            setCleanupProgress(fraction);
        });
    };
}

void ContentView::cleanupDidFinish(CleanupResult result) {
    std::set<std::string> removed;
    for (const auto& path : result.succeededPaths) removed.insert(pathComparisonKey(path));
    cleanupFailure_.reset();
    lastResult_ = std::move(result);
    std::vector<FolderItem> remaining;
    for (const auto& item : items_)
        if (!removed.count(pathComparisonKey(item.path))) remaining.push_back(item);
    setItems(std::move(remaining));
    rescanThenShowResult();
}

// An engine that failed has no result: no finding is dropped on its account and the last
// result stays what it was, while the result sheet says that this run was not carried out.
// The rescan still runs, since the engine may have reached some items before it stopped.
void ContentView::cleanupDidFail(const std::string& reason) {
    cleanupFailure_ = reason;
    rescanThenShowResult();
}

void ContentView::rescanThenShowResult() {
    setIsCleaning(false);
    setDiskInfo(services_->currentDiskSpace());
    performScan([this] { setShowingResultAlert(true); });
}

std::string ContentView::resultSheetText() const {
    if (cleanupFailure_)
        return cleanupFailure_->empty() ? kCleanupNotCarriedOut
                                        : std::string(kCleanupNotCarriedOut) + "\n\nError: " + *cleanupFailure_;
    return lastResult_ ? lastResult_->summary() : kNoResults;
}

}  // namespace klarvesta
