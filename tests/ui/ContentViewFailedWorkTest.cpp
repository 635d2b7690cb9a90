// A scan or cleanup whose background work throws reaches the user as a failure, never as an
// empty result: the findings and their selection stay as they were.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ContentViewHarness.h"

namespace klarvesta {
namespace {

using testing::finding;
using testing::Harness;
using testing::pathsOf;
using testing::serveEventsUntil;

const char* const kScanCouldNotFinish = "Scan could not finish. Rescan to try again.";
const char* const kNotCarriedOut =
    "The cleanup was not carried out. It stopped with an error before it could report what it removed; the list "
    "shows what the rescan found.";

enum class Fault { none, pipeline, projectScan, unknownException };

// Scripted services whose scans fail at the step named by `fault` (read at every scan).
class FaultyScans : public testing::ScriptedServices {
public:
    FaultyScans(Harness& h, std::shared_ptr<Fault> fault)
        : ScriptedServices(h.script, h.store), fault_(std::move(fault)) {}

    std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>& locations, const TextCallback& progress,
                                    const TextCallback& warning) const override {
        if (*fault_ == Fault::pipeline) throw std::runtime_error("volume went away");
        if (*fault_ == Fault::unknownException) throw 42;
        return ScriptedServices::scanAll(locations, progress, warning);
    }

    DiscoveryResult discoverProjects(const std::vector<std::string>& folders) const override {
        if (*fault_ == Fault::projectScan) throw std::runtime_error("project folder went away");
        return ScriptedServices::discoverProjects(folders);
    }

private:
    std::shared_ptr<Fault> fault_;
};

// A model whose scans fail at the step named by `fault` (read at every scan).
void createWithFaultyScans(Harness& h, const std::shared_ptr<Fault>& fault) {
    h.view = std::make_unique<ContentView>(std::make_shared<FaultyScans>(h, fault));
}

struct Snapshot {
    std::vector<std::string> paths;
    std::vector<bool> selections;
};

Snapshot snapshotOf(const std::vector<FolderItem>& items) {
    Snapshot result{pathsOf(items), {}};
    for (const auto& item : items) result.selections.push_back(item.isSelected);
    return result;
}

TEST(ContentViewFailedWork, AFailedScanKeepsTheFindingsAndSaysItCouldNotFinish) {
    for (Fault fault : {Fault::pipeline, Fault::projectScan, Fault::unknownException}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Harness h;
        auto currentFault = std::make_shared<Fault>(Fault::none);
        h.setSystemFindings({finding("/a", 400, true), finding("/b", 300)});
        createWithFaultyScans(h, currentFault);
        ASSERT_TRUE(h.scan());
        for (const auto& item : h.view->items())
            if (item.path == "/b") h.view->setItemSelected(item.id, true);
        const Snapshot before = snapshotOf(h.view->items());

        *currentFault = fault;
        h.setSystemFindings({});
        ASSERT_TRUE(h.scan());  // the run ends: its completion still runs
        EXPECT_FALSE(h.view->isScanning());
        EXPECT_EQ(h.view->statusMessage(), kScanCouldNotFinish);
        const Snapshot after = snapshotOf(h.view->items());
        EXPECT_EQ(after.paths, before.paths);
        EXPECT_EQ(after.selections, before.selections);

        // The next scan that works replaces the list as usual.
        *currentFault = Fault::none;
        ASSERT_TRUE(h.scan());
        EXPECT_EQ(h.view->statusMessage(), "Scan complete. Found 0 item(s).");
        EXPECT_TRUE(h.view->items().empty());
    }
}

// Confirms a cleanup of the selected findings with `method` and waits for the result sheet.
void cleanSelected(Harness& h, RemovalMethod method) {
    h.view->requestCleanup();
    ASSERT_TRUE(h.view->cleanupRequest());
    h.view->confirmationSheet(*h.view->cleanupRequest()).onConfirm(method, false);
    h.view->startPendingCleanup();
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
}

TEST(ContentViewFailedWork, AFailedCleanupRemovesNothingAndItsSheetSaysItWasNotCarriedOut) {
    Harness h;
    h.setSystemFindings({finding("/a", 400, true), finding("/b", 300), finding("/c", 200, true)});
    h.create();
    ASSERT_TRUE(h.scan());
    const Snapshot before = snapshotOf(h.view->items());
    h.script->engine = [](const std::vector<FolderItem>& items, RemovalMethod, bool,
                          const ContentViewServices::CleanupProgress& progress) -> CleanupResult {
        progress(items.front(), 0.5);
        throw std::runtime_error("Trash is not available");
    };
    const int scansBefore = h.scanCalls();

    cleanSelected(h, RemovalMethod::trash);
    EXPECT_EQ(h.script->cleanupItemsSeen.size(), 1u);
    EXPECT_EQ(h.scanCalls(), scansBefore + 1);  // rescanned before the sheet opened
    EXPECT_FALSE(h.view->isCleaning());
    EXPECT_FALSE(h.view->isScanning());
    EXPECT_FALSE(h.view->lastResult());
    EXPECT_EQ(h.view->resultSheetText(), std::string(kNotCarriedOut) + "\n\nError: Trash is not available");
    const Snapshot after = snapshotOf(h.view->items());
    EXPECT_EQ(after.paths, before.paths);
    EXPECT_EQ(after.selections, before.selections);

    // A later run that ends with a result shows that result again.
    h.view->setShowingResultAlert(false);
    h.script->engine = nullptr;
    cleanSelected(h, RemovalMethod::permanent);
    ASSERT_TRUE(h.view->lastResult());
    EXPECT_EQ(h.view->resultSheetText(), h.view->lastResult()->summary());
}

TEST(ContentViewFailedWork, AFailureWithoutATextStillSaysTheCleanupWasNotCarriedOut) {
    Harness h;
    h.setSystemFindings({finding("/a", 400, true)});
    h.create();
    ASSERT_TRUE(h.scan());
    h.script->engine = [](const std::vector<FolderItem>&, RemovalMethod, bool,
                          const ContentViewServices::CleanupProgress&) -> CleanupResult { throw 7; };
    cleanSelected(h, RemovalMethod::trash);
    EXPECT_EQ(h.view->resultSheetText(), kNotCarriedOut);
    EXPECT_EQ(pathsOf(h.view->items()), std::vector<std::string>{"/a"});
}

}  // namespace
}  // namespace klarvesta
