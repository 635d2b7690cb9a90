/*
 * Drives the main window through its bottom bar, sheets and alerts against the harness's scripted
 * scans and cleanups. Each test opens a window over a list of findings, waits for the start-up
 * scan to end, acts, then reads the state back from the widgets and the view. The fixture owns the
 * update checker, the harness and the window. The window refers to both of the others, so it is
 * declared last and destroyed first. settle() runs pending events and deferred deletions, so
 * sheets and alerts that closed read back as null. Gates in the script hold a scan or a cleanup
 * part way so that its busy state can be inspected.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/widgets/panels/AdobeCacheFoldersView.h"
#include "ui/widgets/app/BottomBar.h"
#include "ui/widgets/sheets/CleanupResultSheet.h"
#include "ui/widgets/dashboard/Dashboard.h"
#include "ui/widgets/desktop/DesktopActions.h"
#include "ui/widgets/focusorder/FocusRing.h"
#include "ui/widgets/app/MainWindow.h"
#include "ui/widgets/panels/ProjectFoldersView.h"
#include "ui/widgets/app/UpdateAlerts.h"

namespace klarvesta::testing {
namespace {

// An update checker whose feed never answers: the tests set its alert flags themselves.
std::unique_ptr<UpdateChecker> silentChecker() {
    // The feed function drops its reply callback, so no check ever finishes; only the tests change
    // the alert flags.
    return std::make_unique<UpdateChecker>("1.0", 1, QString("14.0.0"),
                                           [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
}

class MainWindowTest : public ::testing::Test {
protected:
    // A window over `findings`, shown, with its start-up scan finished.
    void open(std::vector<FolderItem> findings) {
        harness.setSystemFindings(std::move(findings));
        harness.create();
        // Counting scans before the window exists tells the window's own start-up scan apart.
        // Waiting on isScanning() alone could pass before that scan had even begun.
        const int scansBefore = harness.scanCalls();
        window = std::make_unique<MainWindow>(*harness.view, *checker);
        window->resize(1000, 860);
        window->show();
        ASSERT_TRUE(serveEventsUntil([this, scansBefore] { return harness.scanCalls() > scansBefore && !harness.view->isScanning(); }));
        settle();
    }
    void settle() {
        serveEventsFor(20);
        // Ordinary posted-event delivery does not run deferred deletions, so they are sent here.
        // Without this, a sheet or alert closed with deleteLater could still be returned by the
        // window's accessors.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    BottomBar* bar() { return window->bottomBar(); }
    QPushButton* button(const char* name) { return bar()->findChild<QPushButton*>(name); }
    // isVisibleTo(window) judges visibility relative to the window. A name that matches no widget
    // counts as not shown.
    bool shown(const char* name) {
        auto* widget = bar()->findChild<QWidget*>(name);
        return widget && widget->isVisibleTo(window.get());
    }
    // Matches whole paths only; a path that no finding has selects nothing and does not fail.
    void select(const std::string& path) {
        for (const auto& item : harness.view->items())
            if (item.path == path) harness.view->setItemSelected(item.id, true);
        settle();
    }

    // Declared before window, so the checker outlives the window that refers to it.
    std::unique_ptr<UpdateChecker> checker = silentChecker();
    Harness harness;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, WindowCannotBeMadeSmallerThanItsMinimum) {
    open({});
    EXPECT_EQ(window->minimumSize(), QSize(800, 620));
}

TEST_F(MainWindowTest, SelectionSummaryAndCleanButtonFollowTheSelection) {
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        bool summary;
        QString count;
        QString size;
        QString cleanText;
        bool cleanEnabled;
    } cases[] = {
        {"nothing", {}, false, "", "", "Clean Selected (0 B)", false},
        {"one finding", {"/c/a"}, true, "1 item selected", "1 KB", "Clean Selected (1 KB)", true},
        {"two findings", {"/c/a", "/c/b"}, true, "2 items selected", "3 KB", "Clean Selected (3 KB)", true},
        {"restricted only", {"/c/locked"}, false, "", "", "Clean Selected (0 B)", false},
        {"size zero only", {"/c/empty"}, true, "1 item selected", "0 B", "Clean Selected (0 B)", false},
    };
    // Each case opens its own window over the same four findings. The sizes use 1000-byte units:
    // 1000 shows as "1 KB" and 1000 + 2000 as "3 KB". A restricted finding is selected but not
    // summed. A zero-size finding is counted, but the clean button stays off because nothing would
    // be freed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cat = CleanupCategory::safeCaches;
        open({findingIn(cat, "/c/a", 1000), findingIn(cat, "/c/b", 2000), findingIn(cat, "/c/locked", 500, false, "x"),
              findingIn(cat, "/c/empty", 0)});
        for (const auto& path : c.selected) select(path);
        EXPECT_EQ(shown("selectionSummary"), c.summary);
        if (c.summary) {
            EXPECT_EQ(labelText(bar(), "selectionCount"), c.count);
            EXPECT_EQ(labelText(bar(), "selectionSize"), c.size);
        }
        EXPECT_EQ(button("cleanButton")->text(), c.cleanText);
        EXPECT_EQ(button("cleanButton")->isEnabled(), c.cleanEnabled);
        // The window goes before the view it was built on; the next open() makes a fresh view
        // through harness.create().
        window.reset();
        harness.view.reset();
    }
}

TEST_F(MainWindowTest, WhileScanningEverythingIsDisabledAndTheSpinnerShowsProgress) {
    open({findingIn(CleanupCategory::safeCaches, "/c/a", 1000)});
    select("/c/a");
    {
        std::lock_guard lock(harness.script->mutex);
        harness.script->progressTexts = {"Scanning caches…"};
    }
    // With the gate closed, the rescan reports its progress text and then stops, so the busy state
    // stays on screen until the gate opens.
    harness.script->pipelineGate.close();
    userClick(button("rescanButton"));
    ASSERT_TRUE(serveEventsUntil([this] { return labelText(bar(), "statusText") == "Scanning caches…"; }));
    EXPECT_TRUE(shown("busySpinner"));
    EXPECT_FALSE(shown("checkmark.circle.fill"));
    EXPECT_FALSE(window->dashboard()->isEnabled());
    EXPECT_FALSE(window->findChild<ProjectFoldersView*>()->isEnabled());
    EXPECT_FALSE(window->findChild<AdobeCacheFoldersView*>()->isEnabled());
    EXPECT_FALSE(button("rescanButton")->isEnabled());
    EXPECT_FALSE(button("cleanButton")->isEnabled());
    // Only a cleanup shows the progress bar, not a scan.
    EXPECT_FALSE(shown("cleanupProgress"));

    harness.script->pipelineGate.open();
    ASSERT_TRUE(serveEventsUntil([this] { return !harness.view->isScanning(); }));
    settle();
    EXPECT_FALSE(shown("busySpinner"));
    EXPECT_TRUE(shown("checkmark.circle.fill"));
    EXPECT_TRUE(window->dashboard()->isEnabled());
    EXPECT_TRUE(window->findChild<ProjectFoldersView*>()->isEnabled());
    EXPECT_TRUE(button("rescanButton")->isEnabled());
    EXPECT_TRUE(button("cleanButton")->isEnabled());
}

TEST_F(MainWindowTest, CleanupShowsProgressThenTheResultSheetAfterTheRescan) {
    open({findingIn(CleanupCategory::safeCaches, "/c/a", 1000)});
    select("/c/a");
    auto engineGate = std::make_shared<Gate>();
    engineGate->close();
    // A failing check must not leave the engine waiting while the model waits for it.
    std::shared_ptr<void> openAtEnd(nullptr, [engineGate](void*) { engineGate->open(); });
    harness.script->engine = [engineGate](const std::vector<FolderItem>& items, RemovalMethod method, bool,
                                          const ContentViewServices::CleanupProgress& progress) {
        // Half way through the first item: the status reads "Delete Permanently: a" and the bar
        // shows 500, i.e. 0.5 of a 1000 range.
        progress(items.front(), 0.5);
        // Blocks until engineGate opens, holding the cleanup in progress for the checks below.
        engineGate->pass();
        CleanupResult result;
        result.method = method;
        result.failedCount = 1;
        result.errors.push_back("could not remove a");
        return result;
    };
    userClick(button("cleanButton"));
    // The click only records a request; nothing runs until the sheet is confirmed.
    ASSERT_TRUE(harness.view->cleanupRequest().has_value());
    CleanupConfirmationSheet* sheet = window->confirmationSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    sheet->setMethod(RemovalMethod::permanent);
    sheet->confirm();
    settle();
    EXPECT_EQ(window->confirmationSheet(), nullptr);
    ASSERT_TRUE(serveEventsUntil([this] { return labelText(bar(), "statusText") == "Delete Permanently: a"; }));
    EXPECT_TRUE(shown("cleanupProgress"));
    EXPECT_EQ(bar()->findChild<QProgressBar*>("cleanupProgress")->value(), 500);
    EXPECT_FALSE(window->dashboard()->isEnabled());

    engineGate->open();
    // The result sheet appears only once the cleanup and its rescan are over, so scanning has
    // already stopped.
    ASSERT_TRUE(serveEventsUntil([this] { return window->resultSheet() != nullptr; }));
    EXPECT_FALSE(harness.view->isScanning());
    EXPECT_FALSE(shown("cleanupProgress"));
    auto* summary = window->resultSheet()->findChild<QPlainTextEdit*>("resultSummary");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->toPlainText().toStdString(), harness.view->lastResult()->summary());
    userClick(window->resultSheet()->findChild<QPushButton*>("doneButton"));
    settle();
    EXPECT_FALSE(harness.view->showingResultAlert());
    EXPECT_EQ(window->resultSheet(), nullptr);
    // Only the one selected finding reached the engine.
    EXPECT_EQ(harness.script->cleanupItemsSeen.size(), 1u);
}

TEST_F(MainWindowTest, ResultSheetWithoutAResultSaysSo) {
    open({});
    harness.view->setShowingResultAlert(true);
    ASSERT_TRUE(window->resultSheet());
    // With no result set, the sheet shows this fixed text.
    EXPECT_EQ(window->resultSheet()->findChild<QPlainTextEdit*>("resultSummary")->toPlainText(), "No results.");
    window->resultSheet()->reject();  // Escape
    settle();
    EXPECT_FALSE(harness.view->showingResultAlert());
}

// The result is text on the sheet: no input field's frame or background, no caret when it has
// the keyboard focus; it can still be selected and copied.
TEST_F(MainWindowTest, TheResultIsTextOnTheSheetWithoutCaretOrFieldAndCanBeCopied) {
    open({});
    harness.view->setShowingResultAlert(true);
    CleanupResultSheet* sheet = window->resultSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(serveEventsUntil([sheet] { return sheet->isVisible(); }));
    auto* summary = sheet->findChild<QPlainTextEdit*>("resultSummary");
    ASSERT_TRUE(summary);
    // Makes the sheet active so that it paints with the Active palette group, the one the
    // highlight colour below is read from.
    QApplication::setActiveWindow(sheet);
    auto picture = [&] {
        serveEventsFor(20);
        return sheet->grab(QRect(summary->mapTo(sheet, QPoint()), summary->size())).toImage();
    };
    sheet->findChild<QPushButton*>("doneButton")->setFocus(Qt::TabFocusReason);
    const QImage unfocused = picture();
    summary->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(summary->hasFocus());
    // The focus shows as the focus ring around the text (a Tab stop), and as nothing inside it.
    const QImage focused = picture();
    // Excludes the ring plus one pixel: were the ring 2 wide, a 3-pixel border would be left out
    // of the comparison.
    const int ring = int(style::kFocusRingWidth) + 1;
    const QRect inside = focused.rect().adjusted(ring, ring, -ring, -ring);
    EXPECT_EQ(focused.copy(inside), unfocused.copy(inside)) << "focus drew a caret or a field";
    const QColor highlight = sheet->palette().color(QPalette::Active, QPalette::Highlight);
    // Row 1 at mid-width and column 1 at mid-height lie inside the ring on the top and left edges.
    for (const QPoint point : {QPoint(focused.width() / 2, 1), QPoint(1, focused.height() / 2)})
        EXPECT_EQ(focused.pixelColor(point), highlight) << "no focus ring at " << point.x() << "," << point.y();

    // Away from the one line of text (and left of the scroll indicator), the text area shows the
    // sheet's own background, up to its edges.
    const QColor background = sheet->grab().toImage().pixelColor(2, 2);
    // Points stay left of the viewport's right edge, away from the scroll indicator that sits
    // beyond it.
    const int right = summary->viewport()->geometry().right();
    const int bottom = unfocused.height() - 1;
    // Corners and edge midpoints away from the single line of text; the last point sits 8 pixels
    // inside the viewport's bottom-right.
    for (const QPoint point : {QPoint(0, 0), QPoint(right / 2, 0), QPoint(0, bottom), QPoint(right / 2, bottom),
                               QPoint(right - 8, bottom - 8)})
        EXPECT_EQ(unfocused.pixelColor(point), background) << point.x() << "," << point.y();

    // Uses the platform's own shortcuts for select-all and copy, so the check does not depend on
    // which modifier a platform uses.
    for (const QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy}) {
        const QKeyCombination combination = QKeySequence(key)[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QApplication::sendEvent(summary, &press);
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "No results.");
}

TEST_F(MainWindowTest, CancelledConfirmationStartsNothing) {
    open({findingIn(CleanupCategory::safeCaches, "/c/a", 1000)});
    select("/c/a");
    userClick(button("cleanButton"));
    ASSERT_TRUE(window->confirmationSheet());
    window->confirmationSheet()->cancel();
    serveEventsFor(100);
    EXPECT_FALSE(harness.view->cleanupRequest().has_value());
    EXPECT_FALSE(harness.view->isCleaning());
    EXPECT_TRUE(harness.script->cleanupItemsSeen.empty());
}

// Records opened URLs instead of starting a browser.
struct UrlRecorder {
    // Saves the existing hook and restores it in the destructor, so later tests get the hook they
    // had before.
    UrlRecorder() : saved(desktopActions().openUrl) {
        desktopActions().openUrl = [this](const QUrl& url) { opened.push_back(url); };
    }
    ~UrlRecorder() { desktopActions().openUrl = saved; }
    std::function<void(const QUrl&)> saved;
    std::vector<QUrl> opened;
};

// Null when no button has this text or when the matching button is not a QPushButton.
QPushButton* alertButton(QMessageBox* alert, const QString& text) {
    for (auto* button : alert->buttons())
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    return nullptr;
}

TEST_F(MainWindowTest, UpdateAlertsShowWhileTheirFlagIsSetAndAnyButtonClearsIt) {
    // Created before the window, so any URL opened from the moment the window exists is recorded.
    UrlRecorder urls;
    open({});
    checker->setShowingUpdateAlert(true);
    QMessageBox* alert = window->updateAlerts()->updateAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowTitle(), "New Version Available");
    EXPECT_EQ(alert->text(), "Klarvesta  is now available (you have 1.0).\n\n");
    ASSERT_TRUE(alertButton(alert, "Later"));
    // No download URL: the button does nothing but close the alert.
    userClick(alertButton(alert, "Download Update"));
    settle();
    EXPECT_TRUE(urls.opened.empty());
    EXPECT_FALSE(checker->showingUpdateAlert());
    // Clearing the flag removes the alert, not just hides it.
    EXPECT_EQ(window->updateAlerts()->updateAlert(), nullptr);

    checker->setUpToDateAlert(true);
    alert = window->updateAlerts()->upToDateAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "You're Up to Date");
    EXPECT_EQ(alert->text(), "Klarvesta 1.0 is currently the newest version available.");
    userClick(alertButton(alert, "OK"));
    settle();
    EXPECT_FALSE(checker->upToDateAlert());

    checker->setShowingCheckError(true);
    ASSERT_TRUE(window->updateAlerts()->checkErrorAlert());
    EXPECT_EQ(window->updateAlerts()->checkErrorAlert()->windowTitle(), "Update Check");
    // Clearing the flag from outside also closes an open alert.
    checker->setShowingCheckError(false);
    settle();
    EXPECT_EQ(window->updateAlerts()->checkErrorAlert(), nullptr);
}

}  // namespace
}  // namespace klarvesta::testing
