/*
 * Drives a ContentView through a test harness along the cleanup path, from request to result.
 * requestCleanup freezes copies of the selected, unrestricted findings into a request with its own
 * id. Confirming the sheet stores the method and acknowledgment as pending, and
 * startPendingCleanup consumes them to start the run as a separate job off the main thread.
 * Progress reports update the shown name and fraction. When the run ends, succeeded findings are
 * dropped, a rescan runs, and only then does the result sheet open. The harness script supplies
 * the engine and scan findings and records what the engine received. Its gates hold a cleanup or a
 * scan open so the states in between can be observed.
 */
#include <gtest/gtest.h>

#include "ContentViewHarness.h"

namespace klarvesta {
namespace {

using testing::finding;
using testing::Harness;
using testing::pathsOf;
using testing::serveEventsFor;
using testing::serveEventsUntil;

// A model whose findings are /a (selected), /b, /c (selected, restricted), /d (selected).
void createWithFindings(Harness& h) {
    // /c is selected but carries the restriction "busy", so a request must leave it out, along
    // with the unselected /b.
    h.setSystemFindings({finding("/a", 400, true), finding("/b", 300, false), finding("/c", 200, true, "busy"),
                         finding("/d", 100, true)});
    h.create();
    // This first scan sets scanCalls to 1; later tests count the cleanup's rescan from there.
    ASSERT_TRUE(h.scan());
}

// Asks for a cleanup, confirms it in the sheet and lets the sheet close.
void confirmAndClose(Harness& h, RemovalMethod method, bool acknowledged = false) {
    h.view->requestCleanup();
    ASSERT_TRUE(h.view->cleanupRequest());
    // The sheet is built from the current request; its confirm stores the pending choice and
    // clears the request.
    h.view->confirmationSheet(*h.view->cleanupRequest()).onConfirm(method, acknowledged);
    // Plays the sheet closing, which consumes the pending choice and starts the run.
    h.view->startPendingCleanup();
}

// An engine that removes every finding it is given, reporting progress around each.
CleanupResult removeAll(const std::vector<FolderItem>& items, RemovalMethod method, bool,
                        const ContentViewServices::CleanupProgress& progress) {
    CleanupResult result;
    result.method = method;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Reports each finding before and after it, as i/n and then (i+1)/n. With two findings
        // that is 0, 0.5, 0.5 and 1.0.
        progress(items[i], double(i) / items.size());
        result.succeededPaths.push_back(items[i].path);
        ++result.succeededCount;
        result.removedBytes += items[i].size;
        progress(items[i], double(i + 1) / items.size());
    }
    return result;
}

TEST(ContentViewCleanupRoad, ARequestHoldsTheSelectedUnrestrictedFindingsInOrder) {
    Harness h;
    createWithFindings(h);
    int sheetChanges = 0;
    QObject::connect(h.view.get(), &ContentView::cleanupRequestChanged, [&] { ++sheetChanges; });
    h.view->requestCleanup();
    ASSERT_TRUE(h.view->cleanupRequest());
    // Only /a and /d qualify, kept in the model's order.
    EXPECT_EQ(pathsOf(h.view->cleanupRequest()->items), (std::vector<std::string>{"/a", "/d"}));
    const Uuid firstID = h.view->cleanupRequest()->id;
    // A second request replaces the first under a new id and signals again, which is why
    // sheetChanges reaches 2.
    h.view->requestCleanup();
    EXPECT_NE(h.view->cleanupRequest()->id, firstID);
    EXPECT_EQ(sheetChanges, 2);

    auto sheet = h.view->confirmationSheet(*h.view->cleanupRequest());
    EXPECT_EQ(sheet.items, h.view->cleanupRequest()->items);
}

TEST(ContentViewCleanupRoad, CancellingTheSheetStartsNothing) {
    Harness h;
    createWithFindings(h);
    const auto before = h.view->items();
    h.view->requestCleanup();
    // Dismissing clears the request, so the start below finds no pending choice and does nothing.
    h.view->dismissCleanupRequest();
    EXPECT_FALSE(h.view->cleanupRequest());
    h.view->startPendingCleanup();
    serveEventsFor(100);
    EXPECT_TRUE(h.script->cleanupItemsSeen.empty());
    EXPECT_FALSE(h.view->isCleaning());
    EXPECT_FALSE(h.view->pendingRemovalMethod());
    EXPECT_TRUE(h.view->pendingItems().empty());
    EXPECT_EQ(h.view->items(), before);
}

TEST(ContentViewCleanupRoad, ConfirmingStoresTheChoiceAndClosingStartsTheRunAsANewJob) {
    Harness h;
    createWithFindings(h);
    h.view->requestCleanup();
    const auto request = *h.view->cleanupRequest();
    // Confirming moves the request's items to pending and closes the request.
    h.view->confirmationSheet(request).onConfirm(RemovalMethod::permanent, true);
    EXPECT_FALSE(h.view->cleanupRequest());
    EXPECT_EQ(h.view->pendingItems(), request.items);
    EXPECT_EQ(h.view->pendingRemovalMethod(), RemovalMethod::permanent);
    EXPECT_TRUE(h.view->pendingArtifactAcknowledgment());

    h.view->startPendingCleanup();
    EXPECT_FALSE(h.view->pendingRemovalMethod());  // consumed
    EXPECT_FALSE(h.view->isCleaning());            // the run is a job of its own
    // The result alert opens only after the run and its rescan are done, so waiting for it waits
    // for both.
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
    ASSERT_EQ(h.script->cleanupArgumentsSeen.size(), 1u);
    EXPECT_EQ(h.script->cleanupArgumentsSeen[0], std::make_pair(RemovalMethod::permanent, true));

    // A second closing without a new confirmation starts nothing.
    h.view->startPendingCleanup();
    serveEventsFor(50);
    EXPECT_EQ(h.script->cleanupArgumentsSeen.size(), 1u);
}

TEST(ContentViewCleanupRoad, TheEngineGetsTheCopiesFrozenAtRequestTime) {
    Harness h;
    createWithFindings(h);
    h.view->requestCleanup();
    const auto frozen = h.view->cleanupRequest()->items;
    // Only the live model changes here. The engine still receives the copies frozen at request
    // time, each still marked selected.
    h.view->deselectAll();  // changes the findings after the request was made
    h.view->confirmCleanup(RemovalMethod::trash, false);
    h.view->startPendingCleanup();
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
    ASSERT_EQ(h.script->cleanupItemsSeen.size(), 1u);
    EXPECT_EQ(h.script->cleanupItemsSeen[0], frozen);
    for (const auto& item : h.script->cleanupItemsSeen[0]) EXPECT_TRUE(item.isSelected);
}

TEST(ContentViewCleanupRoad, AStaleSheetConfirmsNothing) {
    Harness h;
    createWithFindings(h);
    h.view->requestCleanup();
    auto staleSheet = h.view->confirmationSheet(*h.view->cleanupRequest());
    h.view->requestCleanup();
    // The sheet belongs to the replaced request. Confirming it is ignored, so the newer request
    // stays open and nothing becomes pending.
    staleSheet.onConfirm(RemovalMethod::permanent, false);
    EXPECT_TRUE(h.view->cleanupRequest());
    EXPECT_FALSE(h.view->pendingRemovalMethod());
}

TEST(ContentViewCleanupRoad, ProgressShowsTheMethodsVerbAndTheFraction) {
    struct Case {
        RemovalMethod method;
        const char* verb;
    };
    for (const Case c :
         {Case{RemovalMethod::trash, "Move to Trash: "}, Case{RemovalMethod::permanent, "Delete Permanently: "}}) {
        Harness h;
        // Reports each finding as it starts and the end of the run.
        h.script->engine = [](const std::vector<FolderItem>& items, RemovalMethod method, bool,
                              const ContentViewServices::CleanupProgress& progress) {
            // For the requested /a and /d this reports (a, 0), (d, 0.5) and, with the line below,
            // (d, 1.0).
            for (std::size_t i = 0; i < items.size(); ++i) progress(items[i], double(i) / items.size());
            progress(items.back(), 1.0);
            CleanupResult result;
            result.method = method;
            return result;
        };
        createWithFindings(h);
        std::vector<std::pair<std::string, double>> shown;
        std::vector<bool> onlyWhileCleaning;
        QObject::connect(h.view.get(), &ContentView::cleanupProgressChanged, [&] {
            shown.emplace_back(h.view->currentlyCleaningName(), h.view->cleanupProgress());
            onlyWhileCleaning.push_back(h.view->isCleaning());
        });
        confirmAndClose(h, c.method);
        ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
        // The shown name is the method's verb followed by the finding's name; /d's name is "d".
        const std::string d = std::string(c.verb) + "d";
        // The reset to 0 at the start, then each report: name first, then its fraction.
        EXPECT_EQ(shown, (std::vector<std::pair<std::string, double>>{{d, 0.5}, {d, 1.0}}))
            << "the first report (a, 0) only sets the name";
        EXPECT_EQ(h.view->currentlyCleaningName(), d);
        // Every progress change arrived while the view was still cleaning.
        for (bool cleaning : onlyWhileCleaning) EXPECT_TRUE(cleaning);
    }
}

TEST(ContentViewCleanupRoad, RemovedFindingsGoAndTheResultOpensOnlyAfterTheRescan) {
    Harness h;
    h.script->engine = [](const std::vector<FolderItem>& items, RemovalMethod method, bool,
                          const ContentViewServices::CleanupProgress&) {
        CleanupResult result;
        result.method = method;
        result.succeededCount = 1;
        // /a succeeds and the second requested finding, /d, fails.
        result.succeededPaths = {items[0].path};
        result.failedCount = 1;
        result.errors = {items[1].name + ": The item changed since the scan."};
        return result;
    };
    createWithFindings(h);
    const int disksBefore = h.script->diskReads;
    std::vector<std::string> pathsWhenIdle;  // the findings when cleaning ends, before the rescan
    QObject::connect(h.view.get(), &ContentView::isCleaningChanged, [&] {
        if (!h.view->isCleaning()) pathsWhenIdle = pathsOf(h.view->items());
    });
    bool scanDoneWhenShown = false;
    QObject::connect(h.view.get(), &ContentView::showingResultAlertChanged,
                     [&] { scanDoneWhenShown = !h.view->isScanning() && h.scanCalls() == 2; });

    // The closed gate holds the rescan, so the state after cleaning ends but before the rescan
    // finishes can be checked.
    h.script->pipelineGate.close();
    // These are the findings the rescan will report once the gate opens.
    h.setSystemFindings({finding("/b", 300), finding("/d", 100)});
    confirmAndClose(h, RemovalMethod::trash);
    ASSERT_TRUE(serveEventsUntil([&] { return h.scanCalls() == 2; }));
    // At the end of cleaning only the succeeded /a is gone; the failed /d and the never-requested
    // /c remain.
    EXPECT_EQ(pathsWhenIdle, (std::vector<std::string>{"/b", "/c", "/d"}));
    // Index 2 is /d, the finding that failed.
    EXPECT_TRUE(h.view->items()[2].isSelected);  // the failed finding keeps its selection
    EXPECT_TRUE(h.view->isScanning());
    EXPECT_FALSE(h.view->showingResultAlert());
    EXPECT_GE(h.script->diskReads, disksBefore + 1);

    h.script->pipelineGate.open();
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
    EXPECT_TRUE(scanDoneWhenShown);
    // The status now comes from the rescan's two findings.
    EXPECT_EQ(h.view->statusMessage(), "Scan complete. Found 2 item(s).");
    ASSERT_TRUE(h.view->lastResult());
    EXPECT_EQ(h.view->resultSheetText(), h.view->lastResult()->summary());
    EXPECT_NE(h.view->resultSheetText().find("1 item(s) were not removed:\nd: The item changed since the scan."),
              std::string::npos);

    // "Done" closes the sheet and starts nothing.
    h.view->setShowingResultAlert(false);
    serveEventsFor(50);
    // Still two scans and one cleanup: closing the result started neither.
    EXPECT_EQ(h.scanCalls(), 2);
    EXPECT_EQ(h.script->cleanupItemsSeen.size(), 1u);
}

TEST(ContentViewCleanupRoad, ASucceededPathDropsTheFindingWithTheEquivalentPath) {
    Harness h;
    // The engine reports the path with a decomposed accent.
    h.script->engine = [](const std::vector<FolderItem>&, RemovalMethod method, bool,
                          const ContentViewServices::CleanupProgress&) {
        CleanupResult result;
        result.method = method;
        result.succeededCount = 1;
        result.succeededPaths = {"/cafe\u0301"};
        return result;
    };
    h.setSystemFindings({finding("/caf\u00e9", 400, true), finding("/b", 300, true)});
    h.create();
    ASSERT_TRUE(h.scan());
    std::vector<std::string> pathsWhenIdle;
    QObject::connect(h.view.get(), &ContentView::isCleaningChanged, [&] {
        if (!h.view->isCleaning()) pathsWhenIdle = pathsOf(h.view->items());
    });
    confirmAndClose(h, RemovalMethod::trash);
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
    EXPECT_EQ(pathsWhenIdle, (std::vector<std::string>{"/b"}));
}

TEST(ContentViewCleanupRoad, ARunWhereEveryFindingFailsRemovesNothingButStillRescansAndReports) {
    Harness h;
    h.script->engine = [](const std::vector<FolderItem>& items, RemovalMethod method, bool,
                          const ContentViewServices::CleanupProgress&) {
        CleanupResult result;
        result.method = method;
        for (const auto& item : items) {
            ++result.failedCount;
            // Every requested finding fails, so nothing is removed.
            result.errors.push_back(item.name + ": Permission denied");
        }
        return result;
    };
    createWithFindings(h);
    std::vector<std::string> pathsWhenIdle;
    QObject::connect(h.view.get(), &ContentView::isCleaningChanged, [&] {
        if (!h.view->isCleaning()) pathsWhenIdle = pathsOf(h.view->items());
    });
    confirmAndClose(h, RemovalMethod::permanent);
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
    // All four findings remain when cleaning ends, yet the rescan still runs.
    EXPECT_EQ(pathsWhenIdle, (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
    EXPECT_EQ(h.scanCalls(), 2);
    // The two requested findings, /a and /d, both failed.
    EXPECT_EQ(h.view->lastResult()->failedCount, 2);
    // The summary starts with a count of 0 and 0 B.
    EXPECT_EQ(h.view->resultSheetText().rfind("Permanently removed: 0 item(s), 0 B of measured file data.", 0), 0u);
}

TEST(ContentViewCleanupRoad, TheEngineRunsOffTheMainThreadWhileTheModelIsBusy) {
    Harness h;
    std::atomic<bool> engineOnMainThread{true};
    h.script->engine = [&](const std::vector<FolderItem>& items, RemovalMethod method, bool acknowledged,
                           const ContentViewServices::CleanupProgress& progress) {
        // Recorded from inside the engine, which the harness calls on whichever thread runs the
        // cleanup.
        engineOnMainThread = testing::onMainThread();
        return removeAll(items, method, acknowledged, progress);
    };
    createWithFindings(h);
    // A previous run's progress must not carry over: the fraction starts at 0.
    h.view->cleanupProgressHandler(RemovalMethod::trash)(h.view->items()[0], 0.75);
    serveEventsFor(20);
    ASSERT_EQ(h.view->cleanupProgress(), 0.75);

    // The closed gate keeps the engine inside the run, so the model can be observed while it is
    // busy.
    h.script->cleanupGate.close();
    confirmAndClose(h, RemovalMethod::trash);
    ASSERT_TRUE(serveEventsUntil([&] { return h.script->cleanupItemsSeen.size() == 1; }));
    EXPECT_TRUE(h.view->isCleaning());
    // The fraction was reset to 0 when the run started, despite the earlier 0.75.
    EXPECT_EQ(h.view->cleanupProgress(), 0);
    serveEventsFor(50);  // the main thread is free while the engine works
    EXPECT_TRUE(h.view->isCleaning());
    h.script->cleanupGate.open();
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
    EXPECT_FALSE(engineOnMainThread);
    EXPECT_FALSE(h.view->isCleaning());
}

TEST(ContentViewCleanupRoad, AScanRequestedWhileCleaningChangesNothing) {
    Harness h;
    // A warning is set so the test can check that the refused scan leaves warnings untouched.
    h.script->warnings = {"a warning"};
    createWithFindings(h);
    h.script->cleanupGate.close();
    confirmAndClose(h, RemovalMethod::trash);
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->isCleaning(); }));
    const auto items = h.view->items();
    const auto status = h.view->statusMessage();
    const auto warnings = h.view->scanWarnings();
    bool finished = false;
    // A scan asked for during cleaning runs its completion at once and changes nothing in the
    // model.
    h.view->performScan([&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(h.view->isScanning());
    EXPECT_EQ(h.view->items(), items);
    EXPECT_EQ(h.view->statusMessage(), status);
    EXPECT_EQ(h.view->scanWarnings(), warnings);
    EXPECT_EQ(h.scanCalls(), 1);
    h.script->cleanupGate.open();
    ASSERT_TRUE(serveEventsUntil([&] { return h.view->showingResultAlert(); }));
    EXPECT_EQ(h.scanCalls(), 2);  // only the cleanup's own rescan
}

TEST(ContentViewCleanupRoad, ACleanupConfirmedWhileScanningIsDropped) {
    Harness h;
    createWithFindings(h);
    h.script->pipelineGate.close();
    // This scan starts and is held open by the closed pipeline gate.
    h.view->performScan();
    // Confirmed while scanning, the cleanup's pending choice is consumed and dropped, not queued
    // to run after the scan.
    confirmAndClose(h, RemovalMethod::trash);
    serveEventsFor(100);
    h.script->pipelineGate.open();
    ASSERT_TRUE(serveEventsUntil([&] { return !h.view->isScanning(); }));
    serveEventsFor(50);
    EXPECT_TRUE(h.script->cleanupItemsSeen.empty());
    EXPECT_FALSE(h.view->pendingRemovalMethod());  // consumed: nothing is queued
    EXPECT_FALSE(h.view->showingResultAlert());
}

}  // namespace
}  // namespace klarvesta
