// The main window at the sizes and in the states a user meets: the minimum size with a long
// finding name, the empty state at a narrow and a wide window, a running cleanup, a screen
// smaller than the minimum, and a close request while a cleanup runs. Each state is also
// saved as a screenshot for review.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "Shots.h"
#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/widgets/app/BottomBar.h"
#include "ui/widgets/sheets/CleanupResultSheet.h"
#include "ui/widgets/wrapping/ElidedLabel.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::testing {
namespace {

// The empty dashboard's explanation, matched word for word.
const QString kEmptyText =
    "No matching files were found in accessible locations. Add a projects folder or rescan. Some locations may "
    "require additional permissions.";
// What the status line shows when a close is refused because a cleanup is running.
const QString kCloseHeld = "The window stays open until the cleanup and rescan finish.";

// A finding with a 120-character name, selected.
FolderItem longNamedFinding() {
    // The final true selects the finding, so the clean button shows its size.
    FolderItem item =
        findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/com.example.long", 368'100'000, true);
    item.name = std::string(
        "Python Pip Wheel Cache of the Continuous Integration Runner for the Quarterly Reporting Service Build "
        "Pipeline 2026");
    // The base name has 115 characters, so 5 'x' characters are appended to reach exactly 120.
    item.name += std::string(120 - item.name.size(), 'x');
    return item;
}

class MainWindowAtRealSizes : public ::testing::Test {
protected:
    // The gate is opened before the window goes, so an engine held in startHeldCleanup can return
    // instead of waiting on a gate nobody will open.
    ~MainWindowAtRealSizes() override {
        engineGate->open();
        window.reset();
    }

    // A window of `size` over `findings`, shown, with its start-up scan finished.
    void open(std::vector<FolderItem> findings, QSize size) {
        // Findings go to the harness before create(), so the view's scans report them.
        harness.setSystemFindings(std::move(findings));
        harness.create();
        // The scan count is taken before the window exists, so the wait below sees the scan this
        // window starts. When a test opens several windows in a loop, earlier scans are not
        // counted.
        const int scansBefore = harness.scanCalls();
        window = std::make_unique<MainWindow>(*harness.view, checker);
        window->resize(size);
        window->show();
        ASSERT_TRUE(serveEventsUntil(
            [this, scansBefore] { return harness.scanCalls() > scansBefore && !harness.view->isScanning(); }));
        // Extra time for the layout to settle after the scan.
        serveEventsFor(30);
    }

    // Confirms a cleanup of the selection; the engine reports its first finding, then waits
    // for `engineGate`.
    void startHeldCleanup(RemovalMethod method = RemovalMethod::trash) {
        // Closing first makes the engine stop at gate->pass() after its first progress report.
        engineGate->close();
        // The lambda keeps its own shared_ptr to the gate, so the gate lives as long as the engine
        // does.
        harness.script->engine = [gate = engineGate](const std::vector<FolderItem>& items, RemovalMethod method,
                                                     bool, const ContentViewServices::CleanupProgress& progress) {
            // Reports the first selected item at a quarter done; the selection must not be empty.
            progress(items.front(), 0.25);
            gate->pass();
            CleanupResult result;
            result.method = method;
            return result;
        };
        // The click opens the confirmation sheet, and the requested removal method is set there
        // before confirming.
        userClick(cleanButton());
        ASSERT_TRUE(window->confirmationSheet());
        window->confirmationSheet()->setMethod(method);
        window->confirmationSheet()->confirm();
        // The progress report has reached the view once it names an item being cleaned.
        ASSERT_TRUE(serveEventsUntil([this] { return !harness.view->currentlyCleaningName().empty(); }));
        serveEventsFor(30);
    }

    QPushButton* cleanButton() { return window->bottomBar()->findChild<QPushButton*>("cleanButton"); }
    ElidedLabel* statusText() { return window->bottomBar()->findChild<ElidedLabel*>("statusText"); }

    // `widget` lies wholly inside the window and is shown.
    void expectWhollyInWindow(QWidget* widget) {
        ASSERT_TRUE(widget);
        EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        // The widget's rectangle in the window's coordinates, so it can be tested against
        // window->rect().
        const QRect inWindow(widget->mapTo(window.get(), QPoint()), widget->size());
        EXPECT_TRUE(window->rect().contains(inWindow))
            << widget->objectName().toStdString() << " lies outside the window";
    }

    // The clean button is wide enough for its whole label.
    void expectCleanLabelWhole() {
        QPushButton* clean = cleanButton();
        ASSERT_TRUE(clean);
        // A width below the size hint would squeeze the label.
        EXPECT_GE(clean->width(), clean->sizeHint().width()) << clean->text().toStdString();
        expectWhollyInWindow(clean);
    }

    void saveWindowShot(const QString& name) {
        const QString folder = shotsFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        const QImage shot = window->grab().toImage();
        // grab() gives device pixels; dividing by the pixel ratio gives logical pixels, which must
        // match the window size.
        EXPECT_EQ(shot.size() / shot.devicePixelRatio(), window->size());
        EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
    }

    // Shared with each engine lambda so it can be opened from the test and the destructor.
    std::shared_ptr<Gate> engineGate = std::make_shared<Gate>();
    // Its feed never replies.
    UpdateChecker checker{"1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {}};
    Harness harness;
    // Declared last, so a window the test did not reset is destroyed before the harness whose view
    // it shows.
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowAtRealSizes, TheEmptyStateExplanationShowsWholeAtEveryWidth) {
    for (int width : {800, 1280}) {
        SCOPED_TRACE(width);
        // Each pass opens a fresh window; the reset at the end of the pass makes this possible.
        open({}, QSize(width, 900));
        auto* text = visibleChild<QLabel>(window.get(), "emptyText");
        ASSERT_TRUE(text);
        // The text may lie below the visible part of the dashboard, so it is scrolled into view
        // before it is measured.
        window->findChild<QScrollArea*>("panelsScrollArea")->ensureWidgetVisible(text);
        serveEventsFor(20);
        EXPECT_EQ(text->text(), kEmptyText);
        EXPECT_GT(text->width(), 200);
        EXPECT_LE(text->width(), 400);
        const QRect box = text->contentsRect();
        // The height the text needs when wrapped at the label's width; 10000 only makes sure the
        // box is tall enough never to limit it.
        const QRect needed = text->fontMetrics().boundingRect(QRect(0, 0, box.width(), 10000),
                                                              Qt::TextWordWrap | Qt::AlignHCenter, kEmptyText);
        EXPECT_GE(box.height(), needed.height()) << "the explanation is cut";
        EXPECT_LE(text->geometry().bottom(), text->parentWidget()->rect().bottom());
        // Centred in the dashboard's width.
        const int centre = text->mapTo(window.get(), text->rect().center()).x();
        // The label's centre in window coordinates lies within 20 pixels of half the window width.
        EXPECT_NEAR(centre, window->width() / 2, 20);
        saveWindowShot(QString("mainwindow-empty-%1").arg(width));
        window.reset();
        // The view is dropped too, so harness.create() in the next pass builds a new one.
        harness.view.reset();
    }
}

TEST_F(MainWindowAtRealSizes, AtTheMinimumSizeALongNameLeavesTheBottomBarWhole) {
    open({longNamedFinding()}, QSize(800, 620));
    EXPECT_EQ(window->size(), QSize(800, 620));
    // 368,100,000 bytes reads as 368.1 MB, in decimal units.
    EXPECT_EQ(cleanButton()->text(), "Clean Selected (368.1 MB)");
    expectCleanLabelWhole();
    expectWhollyInWindow(window->bottomBar()->findChild<QPushButton*>("rescanButton"));
    expectWhollyInWindow(window->bottomBar()->findChild<QWidget*>("selectionSummary"));
    EXPECT_EQ(statusText()->fullText(), "Scan complete. Found 1 item(s).");
    saveWindowShot("mainwindow-800x620-long-name");
}

TEST_F(MainWindowAtRealSizes, WhileCleaningTheStatusLineIsCutWithAnEllipsisAndTheButtonsStayWhole) {
    const FolderItem item = longNamedFinding();
    open({item}, QSize(800, 620));
    startHeldCleanup();
    // The status line reads "Move to Trash: " plus the item's name while that item is cleaned.
    const QString full = QString::fromStdString("Move to Trash: " + item.name);
    const QString shown = statusText()->text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // With its line break turned into a space and the ellipsis chopped off, the shown text must be
    // the start of the full text.
    EXPECT_TRUE(full.startsWith(QString(shown).replace('\n', ' ').chopped(1))) << shown.toStdString();
    EXPECT_GT(shown.size(), 20) << "the status line gets the free width";
    for (const QString& line : shown.split('\n'))
        EXPECT_LE(statusText()->fontMetrics().horizontalAdvance(line), statusText()->contentsRect().width());
    // Exactly one line break: the text fills two lines before it is cut.
    EXPECT_EQ(shown.count('\n'), 1) << "a second line before the cut";
    EXPECT_GE(statusText()->contentsRect().height(), 2 * statusText()->fontMetrics().height()) << "two lines";
    const QRect status(statusText()->mapTo(window.get(), QPoint()), statusText()->size());
    const QWidget* summary = window->bottomBar()->findChild<QWidget*>("selectionSummary");
    // The status line ends to the left of the selection summary, so the two do not overlap.
    EXPECT_LT(status.right(), summary->mapTo(window.get(), QPoint()).x());
    EXPECT_TRUE(window->bottomBar()->findChild<QProgressBar*>("cleanupProgress")->isVisible());
    expectCleanLabelWhole();
    saveWindowShot("mainwindow-busy");
}

// At the minimum size, with a selection that widens the bottom bar's summary and button, the
// status line and the short names of findings show whole: nothing important is lost to an
// ellipsis.
TEST_F(MainWindowAtRealSizes, AtTheMinimumSizeTheStatusLineAndShortNamesShowWhole) {
    // Project findings under a folder with accented letters, selected, at the developer tier.
    auto projectFinding = [](CleanupCategory category, const char* name, const char* folder, std::int64_t size) {
        FolderItem item = findingIn(
            category, std::string("/Users/me/Projects/\u00dcn\u00efc\u00f6d\u00e9 \u00c5lpha Client/") + folder,
            size, true);
        item.name = name;
        item.safetyTier = SafetyTier::developer;
        item.subtitle = "Rebuilt by the next build.";
        return item;
    };
    // Not selected, and flagged as needing elevated rights.
    FolderItem sudo = findingIn(CleanupCategory::developerTools, "/Library/Developer/CommandLineTools", 2'100'000'000);
    sudo.name = "Command Line Tools";
    sudo.safetyTier = SafetyTier::caution;
    sudo.requiresSudo = true;
    open({projectFinding(CleanupCategory::projectBuildOutputs, "web0 Vite build output", "web0/dist", 188'880'000'000),
          projectFinding(CleanupCategory::projectBuildOutputs, "shop-frontend Vite build output", "shop-frontend/dist",
                         177'770'000'000),
          projectFinding(CleanupCategory::projectDependencies, "shop-frontend node_modules",
                         "shop-frontend/node_modules", 166'660'000'000),
          sudo},
         QSize(800, 620));
    // A label counts as whole when its wrapped text, with line breaks made spaces, equals its full
    // text.
    auto shownWhole = [](ElidedLabel* label) { return QString(label->text()).replace('\n', ' ') == label->fullText(); };
    EXPECT_EQ(statusText()->fullText(), "Scan complete. Found 4 item(s).");
    EXPECT_TRUE(shownWhole(statusText())) << statusText()->text().toStdString();
    expectWhollyInWindow(statusText());
    expectCleanLabelWhole();

    auto* scroll = window->findChild<QScrollArea*>("panelsScrollArea");
    std::vector<std::string> names;
    // Steps 100 pixels at a time, clamped to the maximum, and stops after the maximum has been
    // shown. With no scroll range, the first pass at 0 is also the last.
    for (int value = 0;; value = std::min(value + 100, scroll->verticalScrollBar()->maximum())) {
        scroll->verticalScrollBar()->setValue(value);
        serveEventsFor(10);
        for (auto* row : window->findChildren<FolderRow*>()) {
            auto* name = row->findChild<ElidedLabel*>("nameLabel");
            // Rows stay built across steps, so each name is checked only on first sight.
            if (std::find(names.begin(), names.end(), row->item().name) != names.end()) continue;
            names.push_back(row->item().name);
            EXPECT_EQ(name->text(), name->fullText()) << "cut at " << row->width() << " wide";
        }
        if (value == scroll->verticalScrollBar()->maximum()) break;
    }
    // Each of the four findings was reached by scrolling.
    EXPECT_EQ(names.size(), 4u);
    saveWindowShot("mainwindow-800x620-short-names");

    startHeldCleanup(RemovalMethod::permanent);
    // The engine reports the first selected item, here the web0 build output, under the permanent
    // method's wording.
    EXPECT_EQ(statusText()->fullText(), "Delete Permanently: web0 Vite build output");
    EXPECT_TRUE(shownWhole(statusText())) << statusText()->text().toStdString();
    expectWhollyInWindow(statusText());
    expectCleanLabelWhole();
}

TEST_F(MainWindowAtRealSizes, ClosingOrQuittingDuringACleanupWaitsForItsResult) {
    open({findingIn(CleanupCategory::safeCaches, "/c/a", 1000, true)}, QSize(1100, 700));
    startHeldCleanup();

    // The close is refused while the engine is held.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(statusText()->text(), kCloseHeld);
    // Quitting asks every window to close; this one refuses, so the event loop goes on until
    // the test ends it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_TRUE(window->isVisible());

    // The close stays held through the rescan; then the result shows as usual.
    harness.script->pipelineGate.close();
    engineGate->open();
    // The engine has finished and the rescan is running; the close is still refused.
    ASSERT_TRUE(serveEventsUntil([this] { return harness.view->isScanning(); }));
    EXPECT_FALSE(window->close());
    EXPECT_EQ(statusText()->text(), kCloseHeld);
    harness.script->pipelineGate.open();
    ASSERT_TRUE(serveEventsUntil([this] { return window->resultSheet() != nullptr; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(statusText()->text(), "Scan complete. Found 1 item(s).");
    // Once the result has been dismissed, the window closes as it was asked to.
    window->resultSheet()->accept();
    EXPECT_TRUE(serveEventsUntil([this] { return !window->isVisible(); }, 2000));
}

// What was asked for during the cleanup is carried out once its result has been dismissed: a
// close closes the window; a quit also ends the application's run loop.
TEST_F(MainWindowAtRealSizes, AHeldCloseOrQuitIsCarriedOutOnceTheResultIsDismissed) {
    // Only a quit ends the loop, not the closing of the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    // The custom deleter runs when the scope ends, even when an ASSERT leaves early, and restores
    // the default.
    std::shared_ptr<void> restore(nullptr, [](void*) { QApplication::setQuitOnLastWindowClosed(true); });
    // An exit code other than 0, so a run ended by the timer can be told apart from a real quit.
    constexpr int kNotQuit = 7;
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "close");
        open({findingIn(CleanupCategory::safeCaches, "/c/a", 1000, true)}, QSize(1000, 700));
        startHeldCleanup();
        if (quit) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(kNotQuit); });
            // exec ends only through the 200 ms timer, so the quit was held.
            ASSERT_EQ(QApplication::exec(), kNotQuit);
        } else {
            ASSERT_FALSE(window->close());
        }
        engineGate->open();
        ASSERT_TRUE(serveEventsUntil([this] { return window->resultSheet() != nullptr; }));
        EXPECT_TRUE(window->isVisible()) << "the result is shown first";

        // The accept is queued so that it runs inside the exec below.
        QTimer::singleShot(0, window.get(), [this] { window->resultSheet()->accept(); });
        // A fallback that ends the loop after 2 s when nothing else has.
        QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(kNotQuit); });
        // A held quit ends the loop with code 0 once the result is dismissed; a held close only
        // closes the window, so the loop runs until the timer returns kNotQuit.
        EXPECT_EQ(QApplication::exec(), quit ? 0 : kNotQuit);
        EXPECT_FALSE(window->isVisible());
        window.reset();
        harness.view.reset();
    }
}

TEST_F(MainWindowAtRealSizes, OnAScreenSmallerThanTheMinimumTheBottomBarStaysReachable) {
    open({longNamedFinding(), findingIn(CleanupCategory::developerTools, "/d/b", 5000),
          findingIn(CleanupCategory::simulators, "/s/c", 7000)},
         QSize(800, 620));
    // The size of the window frame: its outer size minus its client area.
    const QSize frame = window->frameGeometry().size() - window->size();
    // On an 800×450 screen, the minimum becomes the screen size minus the frame, below the usual
    // 800×620.
    window->fitMinimumSizeTo(QSize(800, 450));
    EXPECT_EQ(window->minimumSize(), QSize(800, 450) - frame);
    window->resize(window->minimumSize());
    serveEventsFor(30);
    expectWhollyInWindow(window->bottomBar());
    expectWhollyInWindow(window->bottomBar()->findChild<QPushButton*>("rescanButton"));
    expectCleanLabelWhole();
    EXPECT_GT(window->findChild<QScrollArea*>("panelsScrollArea")->verticalScrollBar()->maximum(), 0)
        << "the dashboard scrolls";
    saveWindowShot("mainwindow-small-screen");

    // A screen larger than the usual minimum brings back 800×620.
    window->fitMinimumSizeTo(QSize(1600, 1000));
    EXPECT_EQ(window->minimumSize(), QSize(800, 620));
}

TEST_F(MainWindowAtRealSizes, AFailedCleanupShowsASheetSayingItWasNotCarriedOut) {
    open({findingIn(CleanupCategory::safeCaches, "/c/a", 1000, true)}, QSize(1000, 700));
    harness.script->engine = [](const std::vector<FolderItem>&, RemovalMethod, bool,
                                const ContentViewServices::CleanupProgress&) -> CleanupResult {
        // The engine fails before any progress report.
        throw std::runtime_error("the volume was unmounted");
    };
    userClick(cleanButton());
    ASSERT_TRUE(window->confirmationSheet());
    window->confirmationSheet()->confirm();
    ASSERT_TRUE(serveEventsUntil([this] { return window->resultSheet() != nullptr; }));
    const QString summary = window->resultSheet()->findChild<QPlainTextEdit*>("resultSummary")->toPlainText();
    EXPECT_TRUE(summary.startsWith("The cleanup was not carried out.")) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith("Error: the volume was unmounted")) << summary.toStdString();
    // The failed cleanup leaves the finding in the list and still selected.
    EXPECT_EQ(pathsOf(harness.view->items()), std::vector<std::string>{"/c/a"});
    EXPECT_TRUE(harness.view->items().front().isSelected);
}

// With more findings than the window shows, Tab goes from a section's check box to its first
// row, then from row to row in the order shown, on to the next section and its rows, far past
// the rows built at first; each row it reaches is scrolled into view.
TEST_F(MainWindowAtRealSizes, TabWalksThroughEveryRowInOrder) {
    constexpr int kCaches = 60;
    constexpr int kTools = 20;
    std::vector<FolderItem> findings;
    auto add = [&findings](CleanupCategory category, const char* stem, int i, int count) {
        char path[64];
        // Zero-padded names such as "/c/cache-007".
        std::snprintf(path, sizeof path, "/c/%s-%03d", stem, i);
        // Sizes fall as i grows: cache-000 is 6,000,000 bytes and cache-059 is 100,000.
        findings.push_back(findingIn(category, path, (count - i) * 100'000));
    };
    for (int i = 0; i < kCaches; ++i) add(CleanupCategory::safeCaches, "cache", i, kCaches);
    for (int i = 0; i < kTools; ++i) add(CleanupCategory::developerTools, "tool", i, kTools);
    open(findings, QSize(1000, 700));
    auto* scroll = window->findChild<QScrollArea*>("panelsScrollArea");
    ASSERT_TRUE(scroll);
    // At least one row must be unbuilt, or the test would not reach past the rows built at first.
    ASSERT_LT(window->findChildren<FolderRow*>().size(), findings.size()) << "every row was built at once";
    auto rowOf = [](QWidget* widget) -> FolderRow* {
        for (; widget; widget = widget->parentWidget())
            if (auto* row = qobject_cast<FolderRow*>(widget)) return row;
        return nullptr;
    };
    // From the first section's own check box, just above its rows.
    QCheckBox* categoryBox = nullptr;
    // The topmost visible category check box, compared by its y position in the window.
    for (auto* box : window->findChildren<QCheckBox*>("categoryCheckbox"))
        if (box->isVisible() && (!categoryBox || box->mapTo(window.get(), QPoint()).y() <
                                                     categoryBox->mapTo(window.get(), QPoint()).y()))
            categoryBox = box;
    ASSERT_TRUE(categoryBox);
    QApplication::setActiveWindow(window.get());
    categoryBox->setFocus(Qt::TabFocusReason);

    std::vector<std::string> reached;
    // At most ten presses per finding (800 here), which leaves room for the other controls in each
    // row and section.
    for (int press = 0; press < 10 * int(findings.size()) && reached.size() < findings.size(); ++press) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        // Focus inside the bottom bar means the walk has left the dashboard.
        if (window->bottomBar()->isAncestorOf(focus)) break;  // past the dashboard
        userKey(Qt::Key_Tab);
        serveEventsFor(2);
        FolderRow* row = rowOf(QApplication::focusWidget());
        // Presses that land outside a row, or on another control of the same row, add nothing.
        if (!row || (!reached.empty() && row->item().path == reached.back())) continue;
        reached.push_back(row->item().path);
        // A one-pixel strip along the row's top must touch the viewport, which shows that the row
        // was scrolled into view.
        const QRect onViewport(row->mapTo(scroll->viewport(), QPoint()), QSize(row->width(), 1));
        EXPECT_TRUE(scroll->viewport()->rect().intersects(onViewport)) << row->item().path;
    }
    std::vector<std::string> expected;
    for (const FolderItem& finding : findings) expected.push_back(finding.path);
    EXPECT_EQ(reached, expected);
}

}  // namespace
}  // namespace klarvesta::testing
