// The scan road: the system pipeline, then the project folder scan, both on worker threads,
// then the merge into the window's findings.
#include "ui/BackgroundWork.h"
#include "ui/ContentView.h"

namespace klarvesta {
namespace {

const char* const kScanningStorage = "Scanning storage...";
const char* const kScanningProjectFolders = "Scanning chosen project folders...";
const char* const kScanCouldNotFinish = "Scan could not finish. Rescan to try again.";

std::string scanCompleteMessage(std::size_t count) {
    return "Scan complete. Found " + std::to_string(count) + " item(s).";
}

}  // namespace

void ContentView::initialScanTask(std::function<void()> finished) {
    setDiskInfo(services_->currentDiskSpace());
    performScan(std::move(finished));
}

void ContentView::rescan() { startRescan(); }

void ContentView::startRescan() {
    postToThreadOf(this, [this] { performScan(); });
}

void ContentView::performScan(std::function<void()> finished) {
    if (isScanning_ || isCleaning_) {
        if (finished) finished();
        return;
    }
    setIsScanning(true);
    scanFinished_ = std::move(finished);
    rememberedSelections_ = rememberSelections(items_);
    setStatusMessage(kScanningStorage);
    setScanWarnings({});

    runInBackground(
        backgroundPool(), link_,
        [services = services_, locations = adobeLocations(), progress = scanProgressHandler(),
         warning = scanWarningHandler()] { return services->scanAll(locations, progress, warning); },
        [this](std::vector<FolderItem> systemFindings) { scanPipelineDidFinish(std::move(systemFindings)); },
        [this](const std::string&) { scanDidFail(); });
}

// Progress texts and warnings are posted in the order reported; the pipeline's result is
// posted after all of them.
ContentViewServices::TextCallback ContentView::scanProgressHandler() {
    return [this, link = link_](const std::string& text) { link->post([this, text] { setStatusMessage(text); }); };
}

ContentViewServices::TextCallback ContentView::scanWarningHandler() {
    return [this, link = link_](const std::string& text) {
        link->post([this, text] {
            std::vector<std::string> warnings = scanWarnings_;
            warnings.push_back(text);
            setScanWarnings(std::move(warnings));
        });
    };
}

// The project scan and the merge run on a worker: merging thousands of findings compares every
// path in normalised form, which must not hold up the main thread.
void ContentView::scanPipelineDidFinish(std::vector<FolderItem> systemFindings) {
    setStatusMessage(kScanningProjectFolders);
    runInBackground(
        backgroundPool(), link_,
        [services = services_, folders = projectFolders_, system = std::move(systemFindings),
         excluded = excludedPaths_, remembered = rememberedSelections_]() mutable {
            return mergeScan(std::move(system), services->discoverProjects(folders), std::move(excluded), remembered);
        },
        [this](MergedScan merged) { projectScanDidFinish(std::move(merged)); },
        [this](const std::string&) { scanDidFail(); });
}

void ContentView::projectScanDidFinish(MergedScan merged) {
    setProjectWarnings(std::move(merged.projectWarnings));
    if (merged.excludedPaths != excludedPaths_)  // an exclusion changed while the worker merged
        merged.items = mergeScanFindings(std::move(merged.systemFindings), std::move(merged.projectFindings),
                                         excludedPaths_, rememberedSelections_);
    setItems(std::move(merged.items));
    rememberedSelections_.clear();
    finishScan();
}

void ContentView::finishScan() { endScan(scanCompleteMessage(items_.size())); }

// A scan whose pipeline or project scan failed changes no finding: the list and its
// selection stay as they were, and the status line says that the scan did not finish.
void ContentView::scanDidFail() {
    rememberedSelections_.clear();
    endScan(kScanCouldNotFinish);
}

void ContentView::endScan(const std::string& status) {
    setDiskInfo(services_->currentDiskSpace());
    setIsScanning(false);
    setStatusMessage(status);
    if (auto finished = std::exchange(scanFinished_, nullptr)) finished();
}

}  // namespace klarvesta
