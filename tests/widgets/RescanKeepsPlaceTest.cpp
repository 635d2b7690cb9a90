// A rescan keeps the user's place in the main window: the keyboard focus goes back to the control
// that had it (for a finding's control, the same control of the row with the same path, else of
// the row that took its place, else of the row before), the dashboard does not scroll, and a
// folder dialog hands the focus back to the control that opened it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "FilledWindow.h"
#include "UserInput.h"
#include "support/Fixture.h"
#include "ui/widgets/app/BottomBar.h"
#include "ui/widgets/dashboard/FolderRow.h"

namespace klarvesta::testing {
namespace {

const std::string kBrowser = "/Users/me/Library/Caches/com.example.browser";
const std::string kMail = "/Users/me/Library/Caches/com.example.mail";
const std::string kDerivedData = "/Users/me/Library/Developer/Xcode/DerivedData";
const std::string kSynthVst3 = "/Library/Audio/Plug-Ins/VST3/Synth.vst3";

QString describe(const QWidget* widget) {
    if (!widget) return "nothing";
    QString text = widget->objectName();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text += " \"" + button->text() + "\"";
    for (const QWidget* up = widget; up; up = up->parentWidget())
        if (auto* row = qobject_cast<const FolderRow*>(up))
            return text + " of " + QString::fromStdString(row->item().path);
    return text;
}

// The name a screen reader hears for each control that takes the focus while it lives (what
// Qt's focus event for assistive technology names).
class HeardFocus : public QObject {
public:
    HeardFocus() {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now) return;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(now);
            names.push_back(accessible ? accessible->text(QAccessible::Name) : QString());
            described.push_back(describe(now) + " \"" + names.back() + "\"");
        });
    }

    QStringList names;
    QStringList described;
};

class RescanKeepsPlace : public ::testing::Test {
protected:
    void SetUp() override {
        filled.open(QSize(1000, 700));
        filled.expandAllGroups();  // the plug-in group's rows are shown
    }

    MainWindow& window() { return *filled.window; }
    QScrollBar* scrollBar() { return filled.scrollBar(); }

    // The control named `name` in the row showing `path`, scrolled into view `margin` pixels
    // below the top of the view.
    QWidget* findingControl(const std::string& path, const char* name, int margin = 120) {
        for (int value = 0; value <= scrollBar()->maximum(); value += 100) {
            filled.scrollTo(value);
            for (auto* row : window().findChildren<FolderRow*>()) {
                if (!row->isVisible() || row->item().path != path) continue;
                auto* control = row->findChild<QWidget*>(name);
                if (!control) return nullptr;
                const QWidget* panels = filled.scrollArea()->widget();
                filled.scrollTo(std::max(0, control->mapTo(panels, QPoint()).y() - margin));
                return control;
            }
        }
        return nullptr;
    }

    // The control named `name` of the row showing `path` now, if it is built.
    QWidget* shownControl(const std::string& path, const char* name) {
        for (auto* row : window().findChildren<FolderRow*>())
            if (row->isVisible() && row->item().path == path) return row->findChild<QWidget*>(name);
        return nullptr;
    }

    // The first button titled `title` in the panels at the top of the window.
    QPushButton* panelButton(const char* title) {
        filled.scrollTo(0);
        return findByText<QPushButton>(&window(), title);
    }

    QPushButton* barButton(const char* name) { return window().bottomBar()->findChild<QPushButton*>(name); }

    void focusByKeyboard(QWidget* control) {
        ASSERT_TRUE(control);
        control->setFocus(Qt::TabFocusReason);
        serveAllPosted();
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

    // Waits for the rescan started after `scansBefore` and for the new rows.
    void waitForRescan(int scansBefore) {
        ASSERT_TRUE(filled.harness.rescanFollows(scansBefore));
        serveAllPosted();
        serveEventsFor(30);
    }

    // Rescans over the window's own findings, to start each case from them.
    void rescanTheFilledWindow() {
        setFindings({});
        const int scansBefore = filled.harness.scanCalls();
        filled.harness.view->rescan();
        waitForRescan(scansBefore);
    }

    void setFindings(const std::vector<std::string>& leftOut, std::vector<FolderItem> added = {}) {
        std::vector<FolderItem> findings = added;
        for (FolderItem& item : filledWindowFindings())
            if (std::find(leftOut.begin(), leftOut.end(), item.path) == leftOut.end()) findings.push_back(item);
        filled.harness.setSystemFindings(std::move(findings));
    }

    // Opens the context menu of the focused control with Shift+F10 and chooses `title` in it.
    void chooseFromContextMenu(const QString& title) {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (action->text() == title) {
                    menu->close();
                    action->trigger();
                    chosen = true;
                    return;
                }
            menu->close();
        });
        QWidget* focus = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F10, Qt::ShiftModifier);
        QApplication::sendEvent(focus, &release);
        EXPECT_TRUE(chosen) << "no context menu with " << title.toStdString();
    }

    FilledWindow filled;
};

// The rescan's result differs from the list on screen in each case; the focus was on the
// control `control` of the row of `focused`.
TEST_F(RescanKeepsPlace, FocusGoesBackToTheSameFindingOrToTheRowThatTookItsPlace) {
    FolderItem zip = findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/com.example.zip", 5'000'000'000);
    const struct {
        const char* name;
        std::string focused;
        const char* control;
        std::vector<std::string> leftOut;
        std::vector<FolderItem> added;
        std::string expected;
    } cases[] = {
        {"the same findings", kMail, "revealButton", {}, {}, kMail},
        {"a finding before it is new", kMail, "selectCheckbox", {}, {zip}, kMail},
        {"a finding before it is gone", kMail, "revealButton", {kBrowser}, {}, kMail},
        {"it is gone: the next row took its place", kBrowser, "selectCheckbox", {kBrowser}, {}, kMail},
        {"in a plug-in group", kSynthVst3, "selectCheckbox", {kBrowser}, {}, kSynthVst3},
        {"the last row is gone: the row before", kSynthVst3, "revealButton", {kSynthVst3}, {},
         "/Library/Audio/Plug-Ins/Components/Synth.component"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rescanTheFilledWindow();
        QWidget* control = findingControl(c.focused, c.control);
        focusByKeyboard(control);
        const int scrolled = scrollBar()->value();
        ASSERT_GT(scrolled, 0);

        setFindings(c.leftOut, c.added);
        const int scansBefore = filled.harness.scanCalls();
        filled.harness.view->rescan();
        waitForRescan(scansBefore);

        // Where fewer rows leave less to scroll, the view ends at the new end.
        EXPECT_EQ(scrollBar()->value(), std::min(scrolled, scrollBar()->maximum()));
        QWidget* expected = shownControl(c.expected, c.control);
        ASSERT_TRUE(expected);
        EXPECT_EQ(QApplication::focusWidget(), expected) << "focus is on " << describe(QApplication::focusWidget()).toStdString();
    }
}

// Excluding drops the finding from the list at once (the next scan leaves it out).
TEST_F(RescanKeepsPlace, ExcludingAFindingFromItsMenuFocusesTheRowThatTookItsPlace) {
    focusByKeyboard(findingControl(kBrowser, "selectCheckbox"));
    const int scrolled = scrollBar()->value();
    chooseFromContextMenu(FolderRow::kExcludeTitle);
    serveAllPosted();
    serveEventsFor(30);
    EXPECT_EQ(filled.harness.view->excludedPaths().back(), kBrowser);
    EXPECT_EQ(scrollBar()->value(), scrolled);
    QApplication::setActiveWindow(&window());  // the offscreen platform leaves no window active after a menu
    EXPECT_EQ(QApplication::focusWidget(), shownControl(kMail, "selectCheckbox"))
        << "focus is on " << describe(QApplication::focusWidget()).toStdString();
}

TEST_F(RescanKeepsPlace, RescanButtonKeepsTheFocusAndTheView) {
    filled.scrollTo(200);
    focusByKeyboard(barButton("rescanButton"));
    const int scansBefore = filled.harness.scanCalls();
    userKey(Qt::Key_Space);
    waitForRescan(scansBefore);
    EXPECT_EQ(scrollBar()->value(), 200);
    EXPECT_EQ(QApplication::focusWidget(), barButton("rescanButton"))
        << "focus is on " << describe(QApplication::focusWidget()).toStdString();
}

// The cleanup removes Derived data; the focus was on another finding's check box, or on the clean
// button, which stays disabled with nothing left selected: the focus goes to "Rescan" before it.
TEST_F(RescanKeepsPlace, TheRescanAfterACleanupKeepsTheFocusAndTheView) {
    filled.harness.script->engine = [](const std::vector<FolderItem>& items, RemovalMethod method, bool,
                                       const ContentViewServices::CleanupProgress&) {
        CleanupResult result;
        result.method = method;
        for (const FolderItem& item : items) result.succeededPaths.push_back(item.path);
        return result;
    };
    const struct {
        const char* name;
        bool onFinding;
        std::string expected;
    } cases[] = {{"a finding's check box", true, kMail}, {"the clean button", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rescanTheFilledWindow();
        for (const FolderItem& item : filled.harness.view->items())
            filled.harness.view->setItemSelected(item.id, item.path == kDerivedData);
        serveAllPosted();
        QWidget* focused = c.onFinding ? findingControl(kMail, "selectCheckbox") : barButton("cleanButton");
        if (!c.onFinding) filled.scrollTo(150);
        focusByKeyboard(focused);
        const int scrolled = scrollBar()->value();

        setFindings({kDerivedData});
        const int scansBefore = filled.harness.scanCalls();
        if (c.onFinding)
            filled.harness.view->requestCleanup();  // as the clean button does, clicked without taking the focus
        else
            userKey(Qt::Key_Space);
        ASSERT_TRUE(serveEventsUntil([this] { return window().confirmationSheet() && window().confirmationSheet()->isVisible(); }));
        window().confirmationSheet()->findChild<QPushButton*>("confirmButton")->click();
        ASSERT_TRUE(serveEventsUntil([this] { return window().resultSheet() != nullptr; }));
        window().resultSheet()->accept();
        QApplication::setActiveWindow(&window());  // as the window manager does when the sheet closes
        serveAllPosted();
        EXPECT_GT(filled.harness.scanCalls(), scansBefore);

        EXPECT_EQ(scrollBar()->value(), scrolled);
        QWidget* expected = c.onFinding ? shownControl(kMail, "selectCheckbox") : barButton("rescanButton");
        ASSERT_TRUE(expected);
        EXPECT_EQ(QApplication::focusWidget(), expected) << "focus is on " << describe(QApplication::focusWidget()).toStdString();
    }
}

// While a rescan, a Remove or an Include Again rebuilds what the focus was on, the focus waits
// on named parts only: a screen reader never hears an empty name.
TEST_F(RescanKeepsPlace, TheFocusWaitsOnNoUnnamedObject) {
    const struct {
        const char* name;
        std::function<QWidget*()> control;
        bool pressed;  // else the window rescans
    } cases[] = {
        {"a finding's check box", [this] { return findingControl(kMail, "selectCheckbox"); }, false},
        {"Remove", [this] { return panelButton("Remove"); }, true},
        {"Include Again", [this] { return panelButton("Include Again"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.control();
        focusByKeyboard(control);
        HeardFocus heard;
        const int scansBefore = filled.harness.scanCalls();
        if (c.pressed)
            userKey(Qt::Key_Space);
        else
            filled.harness.view->rescan();
        waitForRescan(scansBefore);
        EXPECT_FALSE(heard.names.isEmpty()) << "the focus never moved: the case shows nothing";
        EXPECT_FALSE(heard.names.contains(QString())) << heard.described.join('\n').toStdString();
    }
}

// The folder dialogs of the two panels, answered with a cancel or with a folder (which saves the
// list and rescans, disabling the panel meanwhile).
TEST_F(RescanKeepsPlace, TheFolderDialogHandsTheFocusBackToTheControlThatOpenedIt) {
    TempDir dir;
    makeDirs(dir / "Music");
    auto* choose = findByText<QPushButton>(&window(), QString::fromUtf8("Choose Projects Folder\u2026"));
    auto* addCache = window().findChild<QPushButton*>("addCacheFolder");
    ASSERT_TRUE(choose && addCache);
    const struct {
        const char* name;
        QPushButton* opener;
        bool confirm;
    } cases[] = {
        {"projects, cancelled", choose, false},
        {"projects, confirmed", choose, true},
        {"Adobe cache, cancelled", addCache, false},
        {"Adobe cache, confirmed", addCache, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filled.scrollTo(0);
        focusByKeyboard(c.opener);
        const int scansBefore = filled.harness.scanCalls();
        if (c.opener == addCache)
            chooseFromMenu(addCache, "After Effects Disk Cache");
        else
            userKey(Qt::Key_Space);
        auto* dialog = window().findChild<QFileDialog*>("folderPanel");
        ASSERT_TRUE(dialog && dialog->isVisible());
        QApplication::setActiveWindow(dialog);
        if (c.confirm) {
            dialog->setDirectory(QString::fromStdString(dir.path()));
            dialog->selectFile(QString::fromStdString(dir / "Music"));
            static_cast<QDialog*>(dialog)->accept();  // the user presses the confirm button
            waitForRescan(scansBefore);
        } else {
            dialog->reject();
            serveAllPosted();
        }
        EXPECT_EQ(QApplication::focusWidget(), c.opener) << "focus is on " << describe(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(scrollBar()->value(), 0);
    }
}

}  // namespace
}  // namespace klarvesta::testing
