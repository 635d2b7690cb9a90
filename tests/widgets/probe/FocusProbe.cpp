// The window probe's scenarios about the keyboard focus, as a keyboard or screen-reader user
// meets it under a real window manager. Keys go where the display sends them: to the window
// that has the input focus. With $KLARVESTA_ATSPI_LOG naming the output of an AT-SPI listener
// (atspi_listener.py), each scenario also reports what the listener heard, as "heard" lines.
//
//   window-probe folder-dialog      the projects folder dialog opened with Space, a folder typed
//                                   and confirmed with Return: where the focus is once the rescan
//                                   has ended, then after a Tab
//   window-probe settings-window    the settings window opened from the main window's menu: its
//                                   place beside the main window, its role and its focus
#include "FocusProbe.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include "ProbeSupport.h"
#include "ui/ContentView.h"
#include "ui/widgets/app/MainWindow.h"
#include "ui/widgets/focusorder/FocusRing.h"

namespace klarvesta::testing {
namespace {

// How long a scenario waits for the focus to settle where it belongs.
constexpr int kFocusWaitMs = 10000;

// The listener's output, read from where a scenario's step began.
class HeardLines {
public:
    HeardLines() : file_(qEnvironmentVariable("KLARVESTA_ATSPI_LOG")) {}

    bool listening() const { return !file_.fileName().isEmpty(); }
    // From now on.
    void mark() { start_ = QFileInfo(file_.fileName()).size(); }
    QStringList sinceMark() {
        if (!listening() || !file_.open(QIODevice::ReadOnly)) return {};
        file_.seek(start_);
        const QStringList lines = QString::fromUtf8(file_.readAll()).split('\n', Qt::SkipEmptyParts);
        file_.close();
        return lines;
    }
    // The last line since the mark that begins with `kind` ("focus ", "activate ").
    QString last(const QString& kind) {
        const QStringList lines = sinceMark();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->startsWith(kind)) return *line;
        return {};
    }
    void reportSinceMark() {
        for (const QString& line : sinceMark()) std::printf("heard 0 0 0 0 %s\n", qPrintable(line));
        std::fflush(stdout);
    }

private:
    QFile file_;
    qint64 start_ = 0;
};

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// A key pressed on the keyboard: it goes to the window that has the input focus.
bool pressKey(Qt::Key key) {
    QWindow* target = QGuiApplication::focusWindow();
    if (!target) return false;
    QTest::keyClick(target, key);
    return true;
}

bool isActive(const QWidget* window) { return window && QGuiApplication::focusWindow() == window->windowHandle(); }

// The focus is on a named control of the active window `window`, and a listener, if there is
// one, heard that control last.
bool focusSettledIn(const QWidget* window, HeardLines& heard) {
    QWidget* focus = QApplication::focusWidget();
    if (!isActive(window) || !focus || focus->window() != window || accessibleName(focus).isEmpty()) return false;
    return !heard.listening() || heard.last("focus ").endsWith(" \"" + accessibleName(focus) + "\"");
}

std::string focusFlags(const QWidget* window, QWidget* focus, const QWidget* expected) {
    std::string flags = isActive(window) ? " active" : " inactive";
    flags += !focus ? " noFocus" : accessibleName(focus).isEmpty() ? " unnamed" : " named";
    if (expected) flags += focus == expected ? " opener" : " notOpener";
    flags += focus && style::showsFocusRing(focus) ? " ringed" : " noRing";
    return flags;
}

QRect placeOf(QWidget* widget) { return widget ? onScreen(widget) : QRect(); }

// Tabs to `opener` (once round the window when it has the focus already), as a keyboard user
// does. A screen reader sees every key before the window does, so each Tab is waited for.
bool tabbedTo(QWidget* opener) {
    constexpr int kMostTabs = 40;
    int tabs = 0;
    do {
        QWidget* before = QApplication::focusWidget();
        if (!pressKey(Qt::Key_Tab) || !serveEventsUntil([before] { return QApplication::focusWidget() != before; }))
            return false;
    } while (QApplication::focusWidget() != opener && ++tabs < kMostTabs);
    return QApplication::focusWidget() == opener;
}

// Presses Space on the focused control once a listener has heard it has the focus; what the
// listener hears from then on is marked.
bool openedByKeyboard(MainWindow* window, HeardLines& heard) {
    serveEventsUntil([&] { return focusSettledIn(window, heard); }, kFocusWaitMs);
    heard.mark();
    if (!pressKey(Qt::Key_Space)) return false;
    return serveEventsUntil([&] {
        auto* dialog = window->findChild<QFileDialog*>("folderPanel");
        return exposed(dialog) && isActive(dialog) && QApplication::focusWidget();
    });
}

int folderDialog() {
    TempDir dir;
    makeDirs(dir / "Projects");
    ProbeApplication probe(std::nullopt, {probeFinding(CleanupCategory::safeCaches, "/c/cache", 5'000'000, false)});
    MainWindow* window = probe.app().openMainWindow();
    if (!serveEventsUntil([&] { return exposed(window) && isActive(window) && !window->model().isScanning(); }))
        return fail("the window did not show"), 1;
    settle();
    QPushButton* opener = nullptr;
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8("Choose Projects Folder\u2026")) opener = button;
    if (!opener) return fail("no projects folder button"), 1;

    HeardLines heard;
    if (!tabbedTo(opener)) return fail("Tab does not reach the projects folder button"), 1;
    if (!openedByKeyboard(window, heard)) return fail("the folder dialog did not open"), 1;
    const int scansBefore = probe.script->scanCalls;
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(dir / "Projects"));
    if (!pressKey(Qt::Key_Return)) return fail("no window takes the keys"), 1;
    if (!serveEventsUntil([&] { return probe.script->scanCalls > scansBefore && !window->model().isScanning(); }))
        return fail("the rescan did not run"), 1;
    serveEventsUntil([&] { return focusSettledIn(window, heard); }, kFocusWaitMs);
    QWidget* focus = QApplication::focusWidget();
    report("focusAfterDialog", placeOf(focus), focusFlags(window, focus, opener));
    heard.reportSinceMark();
    window->repaint();  // the focus ring is on screen before the picture is taken
    saveShot("wm-focus-after-folder-dialog", window);

    heard.mark();
    if (!pressKey(Qt::Key_Tab)) return report("afterTab", {}, " noWindow"), 0;
    serveEventsUntil([&] { return QApplication::focusWidget() != focus && focusSettledIn(window, heard); }, kFocusWaitMs);
    QWidget* next = QApplication::focusWidget();
    report("afterTab", placeOf(next), focusFlags(window, next, nullptr) + (next != focus ? " moved" : " stayed"));
    heard.reportSinceMark();
    window->repaint();
    saveShot("wm-focus-after-tab", window);
    return 0;
}

std::string roleFlag(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    const QAccessible::Role role = accessible ? accessible->role() : QAccessible::NoRole;
    if (role == QAccessible::Window) return " window";
    if (role == QAccessible::Dialog) return " dialog";
    return " role" + std::to_string(role);
}

int settingsWindow() {
    ProbeApplication probe(std::nullopt, {});
    MainWindow* window = probe.app().openMainWindow();
    if (!serveEventsUntil([&] { return exposed(window) && isActive(window) && !window->model().isScanning(); }))
        return fail("the window did not show"), 1;
    // Away from the screen's corner, where a window placed by no one would go.
    window->move(window->screen()->availableGeometry().center() - window->rect().center() + QPoint(120, 60));
    settle();

    HeardLines heard;
    heard.mark();
    auto* action = window->findChild<QAction*>("settingsAction");
    if (!action) return fail("no settings command"), 1;
    action->trigger();
    QWidget* settings = nullptr;
    const auto shown = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window && top->windowTitle() == "Settings" && exposed(top)) settings = top;
        return settings && isActive(settings);
    };
    if (!serveEventsUntil(shown)) return fail("the settings window did not show"), 1;
    settle();
    serveEventsUntil([&] { return focusSettledIn(settings, heard) && heard.last("activate ").endsWith(" \"Settings\""); },
                     kFocusWaitMs);
    report("window", onScreen(window));
    QWidget* focus = QApplication::focusWidget();
    report("settings", onScreen(settings), roleFlag(settings) + focusFlags(settings, focus, nullptr));
    heard.reportSinceMark();
    settings->repaint();
    saveShot("wm-settings-window", window);
    return 0;
}

}  // namespace

int runFocusScenario(const std::string& scenario, int status) {
    if (scenario == "folder-dialog") return folderDialog();
    if (scenario == "settings-window") return settingsWindow();
    return status;
}

}  // namespace klarvesta::testing
