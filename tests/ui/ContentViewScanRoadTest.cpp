/*
 * Tests of the scan road through ContentView over scripted services: the order of status texts and
 * of the scanning flag, how system and project findings are merged, excluded and deduplicated, how
 * selections carry over from one scan to the next, how warnings reset, which stored lists the
 * scans receive, and how scans are scheduled. Each test builds its own Harness, fills the script
 * or store before create() where the model must see it, and drives a scan with Harness::scan,
 * which serves events until the completion runs.
 */
#include <gtest/gtest.h>

#include "ContentViewHarness.h"
#include "ui/StoredLists.h"

namespace klarvesta {
namespace {

using testing::finding;
using testing::Harness;
using testing::pathsOf;
using testing::serveEventsFor;
using testing::serveEventsUntil;

// Every status text the model shows, in order.
struct StatusRecorder {
    // Texts are read at each statusMessageChanged emission, so a text the model sets without
    // emitting the signal is not recorded.
    std::vector<std::string> texts;
    explicit StatusRecorder(ContentView& view) {
        QObject::connect(&view, &ContentView::statusMessageChanged,
                         [this, &view] { texts.push_back(view.statusMessage()); });
    }
};

TEST(ContentViewScanRoad, ShowsItsOwnTextsAroundThePipelinesProgressInOrder) {
    Harness h;
    h.script->progressTexts = {"Scanning safe application caches...", "Discovering Adobe media and disk caches..."};
    h.setSystemFindings({finding("/s/a", 300), finding("/s/b", 200)});
    h.setProjectFindings({finding("/p/dist", 100)});
    h.create();
    StatusRecorder status(*h.view);
    std::vector<bool> scanning;
    QObject::connect(h.view.get(), &ContentView::isScanningChanged, [&] { scanning.push_back(h.view->isScanning()); });

    ASSERT_TRUE(h.scan());
    // The model's own "Scanning storage..." comes first, then the pipeline's progress texts in
    // script order, then the project-scan text, then the completion; 3 counts two system findings
    // and one project finding.
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Scanning storage...", "Scanning safe application caches...",
                                                      "Discovering Adobe media and disk caches...",
                                                      "Scanning chosen project folders...",
                                                      "Scan complete. Found 3 item(s)."}));
    // The flag changes only twice: true at the start, false at the end.
    EXPECT_EQ(scanning, (std::vector<bool>{true, false}));
    // Project findings follow the system findings.
    EXPECT_EQ(pathsOf(h.view->items()), (std::vector<std::string>{"/s/a", "/s/b", "/p/dist"}));
}

TEST(ContentViewScanRoad, TheCompletionTextCountsTheFindingsKept) {
    struct Case {
        std::vector<FolderItem> found;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "Scan complete. Found 0 item(s)."},
        {{finding("/a")}, "Scan complete. Found 1 item(s)."},
        {{finding("/a"), finding("/a"), finding("/x/y")}, "Scan complete. Found 1 item(s)."},  // repeat and exclusion
        {{finding("/a"), finding("/b")}, "Scan complete. Found 2 item(s)."},
    };
    for (const auto& c : cases) {
        Harness h;
        // Stored before create(), so the model can read it at the scan.
        h.store->setStringArray(kExcludedPathsKey, {"/x"});
        h.setSystemFindings(c.found);
        h.create();
        ASSERT_TRUE(h.scan());
        EXPECT_EQ(h.view->statusMessage(), c.expected);
    }
}

TEST(ContentViewScanRoad, MergesSystemAndProjectFindingsWithoutExcludedOrRepeatedPaths) {
    Harness h;
    h.store->setStringArray(kExcludedPathsKey, {"/a/cache"});
    auto systemTwin = finding("/p/node_modules", 10);
    systemTwin.category = CleanupCategory::developerTools;
    // "/a/cache" removes itself and "/a/cache/x" below it, but not "/a/cache2", so exclusion is
    // not a bare string-prefix match.
    h.setSystemFindings({finding("/a/cache", 90), finding("/a/cache2", 80), systemTwin, finding("/a/cache/x", 5)});
    auto projectTwin = finding("/p/node_modules", 500);
    projectTwin.category = CleanupCategory::projectDependencies;
    h.setProjectFindings({projectTwin, finding("/p/dist", 50)});
    h.create();
    ASSERT_TRUE(h.scan());
    EXPECT_EQ(pathsOf(h.view->items()), (std::vector<std::string>{"/a/cache2", "/p/node_modules", "/p/dist"}));
    // Of the two "/p/node_modules" entries, the system one (size 10, developerTools) keeps its
    // place and the project twin (size 500) is dropped.
    EXPECT_EQ(h.view->items()[1].category, CleanupCategory::developerTools);
}

TEST(ContentViewScanRoad, CarriesSelectionsOverAndUnselectsNowRestrictedFindings) {
    Harness h;
    h.setSystemFindings({finding("/kept", 30, false), finding("/dropped", 20, true), finding("/locked", 10, false)});
    h.create();
    ASSERT_TRUE(h.scan());
    auto items = h.view->items();
    h.view->setItemSelected(items[0].id, true);   // the user selects /kept
    h.view->setItemSelected(items[1].id, false);  // and unselects /dropped
    h.view->setItemSelected(items[2].id, true);   // and /locked

    h.setSystemFindings({finding("/kept", 30, false), finding("/dropped", 20, true),
                         finding("/locked", 10, false, "A development tool is running in this project."),
                         finding("/new", 5, true)});
    ASSERT_TRUE(h.scan());
    std::vector<bool> selected;
    for (const auto& item : h.view->items()) selected.push_back(item.isSelected);
    // /kept takes the user's true although the scan returned false; /dropped keeps the user's
    // false although the scan returned true; /locked was selected but now carries a removal
    // restriction, so it is unselected; /new, unseen before, keeps its own true.
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false, true}));
}

TEST(ContentViewScanRoad, WarningsStartEmptyEachRunAndKeepTheirOrder) {
    Harness h;
    h.script->warnings = {"first", "second"};
    h.setProjectFindings({}, {"Could not inspect project folder: /p"});
    h.create();
    ASSERT_TRUE(h.scan());
    EXPECT_EQ(h.view->scanWarnings(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(h.view->projectWarnings(), (std::vector<std::string>{"Could not inspect project folder: /p"}));

    h.script->warnings = {"third"};
    h.setProjectFindings({}, {});
    std::vector<std::vector<std::string>> seen;
    // Connected after the first run, so only the second run's changes are recorded.
    QObject::connect(h.view.get(), &ContentView::scanWarningsChanged, [&] { seen.push_back(h.view->scanWarnings()); });
    ASSERT_TRUE(h.scan());
    // The list is cleared at the start of the run (the empty entry) before the run's own warning
    // arrives.
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{}, {"third"}}));
    EXPECT_TRUE(h.view->projectWarnings().empty());
}

TEST(ContentViewScanRoad, WithNoProjectFoldersTheProjectScanStillRuns) {
    Harness h;
    h.setProjectFindings({}, {"from the empty scan"});
    h.create();
    StatusRecorder status(*h.view);
    ASSERT_TRUE(h.scan());
    ASSERT_EQ(h.script->projectFoldersSeen.size(), 1u);
    // With no project folders stored, the project scan is still called once, with an empty list.
    EXPECT_TRUE(h.script->projectFoldersSeen[0].empty());
    EXPECT_NE(std::find(status.texts.begin(), status.texts.end(), "Scanning chosen project folders..."),
              status.texts.end());
    EXPECT_EQ(h.view->projectWarnings(), (std::vector<std::string>{"from the empty scan"}));
}

TEST(ContentViewScanRoad, HandsTheStoredAdobeListAndProjectFoldersToTheScans) {
    Harness h;
    const AdobeCacheLocation location{"/Volumes/Media/Cache", AdobeCacheType::premiereMedia};
    h.store->setData(kAdobeCacheLocationsKey, encodeAdobeCacheLocations({location}));
    h.store->setStringArray(kProjectFoldersKey, {"/work"});
    h.create();
    ASSERT_TRUE(h.scan());
    EXPECT_EQ(h.script->adobeLocationsSeen.back(), (std::vector<AdobeCacheLocation>{location}));
    EXPECT_EQ(h.script->projectFoldersSeen.back(), (std::vector<std::string>{"/work"}));

    // The list is decoded afresh at every scan.
    h.store->setData(kAdobeCacheLocationsKey, "[{\"path\": 1}]");
    ASSERT_TRUE(h.scan());
    EXPECT_TRUE(h.script->adobeLocationsSeen.back().empty());
}

TEST(ContentViewScanRoad, BothScansRunOffTheMainThreadAndTheVolumeIsReadAgain) {
    Harness h;
    h.create();
    const int readsAtCreation = h.script->diskReads;
    // Holds the worker inside scanAll, so the scan is still running while the test checks the
    // flag.
    h.script->pipelineGate.close();
    bool finished = false;
    h.view->performScan([&] { finished = true; });
    EXPECT_TRUE(h.view->isScanning());
    ASSERT_TRUE(serveEventsUntil([&] { return h.scanCalls() == 1; }));
    EXPECT_FALSE(h.script->pipelineOnMainThread.at(0));
    serveEventsFor(50);
    // Fifty ms of served events do not end a scan whose worker is still held.
    EXPECT_TRUE(h.view->isScanning());
    EXPECT_FALSE(finished);
    h.script->pipelineGate.open();
    ASSERT_TRUE(serveEventsUntil([&] { return finished; }));
    EXPECT_FALSE(h.view->isScanning());
    EXPECT_EQ(h.script->diskReads, readsAtCreation + 1);
    // ScriptedServices returns 1000 times the read count as free bytes; with one read at creation,
    // the scan's read is the second and gives 2000.
    EXPECT_EQ(h.view->diskInfo().freeBytes, 1000 * (readsAtCreation + 1));
}

TEST(ContentViewScanRoad, ASecondRequestWhileScanningIsDropped) {
    Harness h;
    h.create();
    h.script->pipelineGate.close();
    bool firstFinished = false, secondFinished = false;
    h.view->performScan([&] { firstFinished = true; });
    h.view->performScan([&] { secondFinished = true; });
    // The gate keeps the first run going, so the second call ends its completion at once and
    // starts no pipeline; scanCalls stays 1.
    EXPECT_TRUE(secondFinished);  // a dropped run ends at once
    EXPECT_FALSE(firstFinished);
    h.script->pipelineGate.open();
    ASSERT_TRUE(serveEventsUntil([&] { return firstFinished; }));
    serveEventsFor(50);
    EXPECT_EQ(h.scanCalls(), 1);
}

TEST(ContentViewScanRoad, RescanIsANewMainThreadJob) {
    Harness h;
    h.create();
    h.view->rescan();
    // rescan() only posts the scan to the main thread's event queue, so nothing is scanning when
    // it returns.
    EXPECT_FALSE(h.view->isScanning());
    EXPECT_TRUE(h.rescanFollows(0));
    EXPECT_EQ(h.view->statusMessage(), "Scan complete. Found 0 item(s).");
}

TEST(ContentViewScanRoad, TheStartUpTaskReadsTheVolumeThenScans) {
    Harness h;
    h.create();
    const int reads = h.script->diskReads;
    std::vector<std::string> order;
    // The order vector records volume reads and only the transitions of the flag to true.
    QObject::connect(h.view.get(), &ContentView::diskInfoChanged, [&] { order.push_back("disk"); });
    QObject::connect(h.view.get(), &ContentView::isScanningChanged, [&] {
        if (h.view->isScanning()) order.push_back("scan");
    });
    bool finished = false;
    h.view->initialScanTask([&] { finished = true; });
    ASSERT_TRUE(serveEventsUntil([&] { return finished; }));
    // One read before the scan and one when it ends.
    EXPECT_EQ(h.script->diskReads, reads + 2);  // before the scan and at its end
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "disk");
    EXPECT_EQ(order[1], "scan");
}

}  // namespace
}  // namespace klarvesta
