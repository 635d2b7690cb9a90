// Opens the application's windows on the display it is started on and prints where they are,
// for the tests that run it under a real window manager. One line per measurement:
//   <name> <x> <y> <width> <height> [<flag>...]
// in the screen's coordinates (logical points), read back from the display server. With
// $KLARVESTA_SHOTS_DIR set, it also saves a picture of each window it reports there.
//
//   window-probe sheets            a main window with each of its sheets in turn: the consent
//                                  prompt, the confirmation sheet (also after the window moved),
//                                  the result sheet and the aerial preview
//   window-probe fit               a main window on its first screen, then moved to the last one
//   window-probe confirmation      a main window of $KLARVESTA_PROBE_WINDOW_SIZE ("800x620", cut
//                                  to its screen) with 24 selected findings and its confirmation
//                                  sheet open: the sheet, its finding list and its two buttons
//                                  With $KLARVESTA_PROBE_TAB_TO naming a control of the sheet,
//                                  100 findings, every third a distribution artifact, and Tab is
//                                  pressed until that control has the focus: where it and the
//                                  list's viewport are (probe/TabStopInView.h)
//   window-probe category-icon     a finding row of its own: its category icon and where that
//                                  icon's glyph has ink
//   window-probe folder-dialog,    see FocusProbe.cpp
//   window-probe settings-window
//   window-probe close-during-scan closes the only window while its first scan runs, which
//                                  never ends; prints how long the window took to go, then the
//                                  program ends as the application does
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <string>

#include "platform/UserDefaults.h"
#include "services/LaunchAnalytics.h"
#include "services/UpdateChecker.h"
#include "support/Fixture.h"
#include "ui/BackgroundWork.h"
#include "ui/ContentViewHarness.h"
#include "ui/widgets/sheets/AerialVideoPreview.h"
#include "ui/widgets/sheets/AnalyticsConsentView.h"
#include "ui/widgets/sheets/SheetPresentation.h"
#include "ui/widgets/app/BottomBar.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/app/KlarvestaApp.h"
#include "ui/widgets/app/MainWindow.h"
#include "FocusProbe.h"
#include "ProbeSupport.h"
#include "TabStopInView.h"

namespace klarvesta::testing {
namespace {

std::string sheetFlags(const QWidget* sheet, const QWidget* window) {
    const QWindow* handle = sheet->windowHandle();
    std::string flags;
    flags += handle->modality() == Qt::WindowModal ? " windowModal" : " notWindowModal";
    flags += handle->transientParent() == window->windowHandle() ? " ofWindow" : " notOfWindow";
    return flags;
}

// Waits for `find()` to give an exposed sheet at its final size, lets the window manager place
// it and reports it beside the window.
template <typename Find>
bool reportSheet(const char* name, MainWindow* window, Find find) {
    auto shownAtItsSize = [&] { return exposed(find()) && sheetHasSettled(find()); };
    if (!serveEventsUntil(shownAtItsSize)) {
        fail(std::string(name) + " did not show at its size");
        return false;
    }
    settle();
    if (!serveEventsUntil(shownAtItsSize)) {
        fail(std::string(name) + " did not keep its size");
        return false;
    }
    QWidget* sheet = find();
    report("window", onScreen(window));
    report(name, onScreen(sheet), sheetFlags(sheet, window));
    saveShot(QString("wm-sheet-") + name, window);
    return true;
}

int sheets() {
    ProbeApplication probe(QString("https://collect.klarvesta.example/v1/events"),
                           {probeFinding(CleanupCategory::safeCaches, "/c/cache", 5'000'000, true),
                            probeFinding(CleanupCategory::aerialWallpapers, "/a/aerial.mov", 9'000'000, false)});
    MainWindow* window = probe.app().openMainWindow();
    auto consent = [window] { return window->findChild<AnalyticsConsentView*>(); };
    if (!reportSheet("consent", window, consent)) return 1;
    consent()->findChild<QPushButton*>("allowButton")->click();
    if (!serveEventsUntil([&] { return !consent() && !window->model().isScanning() && !window->model().items().empty(); }))
        return fail("the first scan did not finish"), 1;

    window->bottomBar()->findChild<QPushButton*>("cleanButton")->click();
    auto confirmation = [window] { return window->confirmationSheet(); };
    if (!reportSheet("confirmation", window, confirmation)) return 1;
    window->move(window->pos() + QPoint(60, 40));
    settle();
    report("moved-window", onScreen(window));
    report("moved-confirmation", onScreen(confirmation()), sheetFlags(confirmation(), window));
    confirmation()->reject();

    window->model().setShowingResultAlert(true);
    auto result = [window] { return window->resultSheet(); };
    if (!reportSheet("result", window, result)) return 1;
    result()->accept();

    QToolButton* preview = nullptr;
    if (!serveEventsUntil([&] { return (preview = window->findChild<QToolButton*>("previewButton")) != nullptr; }))
        return fail("no preview button"), 1;
    preview->click();
    auto aerial = [window] { return window->findChild<AerialVideoPreview*>(); };
    if (!reportSheet("aerial", window, aerial)) return 1;
    aerial()->reject();
    return 0;
}

void reportFit(const char* prefix, MainWindow* window) {
    saveShot(QString("wm-fit-%1%2x%3").arg(prefix).arg(window->screen()->size().width()).arg(window->screen()->size().height()), window);
    auto name = [prefix](const char* what) { return std::string(prefix) + what; };
    report(name("screen").c_str(), window->screen()->availableGeometry());
    report(name("window").c_str(), onScreen(window));
    report(name("bottomBar").c_str(), onScreen(window->bottomBar()));
    // The right edge of the content: no visible part of the window may reach past it.
    int right = 0;
    for (const QWidget* child : window->centralWidget()->findChildren<QWidget*>())
        if (child->isVisible()) right = std::max(right, onScreen(child).right());
    report(name("contentRight").c_str(), QRect(right, 0, 0, 0));
}

int fit() {
    std::vector<FolderItem> findings;
    for (int i = 0; i < 12; ++i)
        findings.push_back(probeFinding(CleanupCategory::safeCaches, "/c/cache-" + std::to_string(i), 1'000'000 * (i + 1),
                                   i % 2 == 0));
    ProbeApplication probe(std::nullopt, findings);
    MainWindow* window = probe.app().openMainWindow();
    if (!serveEventsUntil([&] { return exposed(window) && !window->model().isScanning(); }))
        return fail("the window did not show"), 1;
    settle();
    reportFit("", window);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) return 0;
    window->move(screens.back()->availableGeometry().topLeft() + QPoint(40, 30));
    settle();
    if (window->screen() != screens.back()) return fail("the window did not reach the last screen"), 1;
    reportFit("moved-", window);
    return 0;
}

int confirmation(const QString& size) {
    const QString tabTo = qEnvironmentVariable("KLARVESTA_PROBE_TAB_TO");
    std::vector<FolderItem> findings;
    // More findings than Tab looks through for a stop before it leaves the list's rows.
    const int count = tabTo.isEmpty() ? 24 : 100;
    for (int i = 0; i < count; ++i)
        findings.push_back(probeFinding(CleanupCategory::safeCaches, "/Users/me/Library/Caches/com.example.app-" + std::to_string(i),
                                        1'000'000 * (i + 1), true));
    if (!tabTo.isEmpty()) addDistributionArtifacts(findings);
    ProbeApplication probe(std::nullopt, findings);
    MainWindow* window = probe.app().openMainWindow();
    const QStringList sides = size.split('x');
    if (sides.size() == 2) window->resize(sides[0].toInt(), sides[1].toInt());
    if (!serveEventsUntil([&] { return exposed(window) && !window->model().isScanning() && !window->model().items().empty(); }))
        return fail("the first scan did not finish"), 1;
    settle();
    window->bottomBar()->findChild<QPushButton*>("cleanButton")->click();
    auto sheet = [window] { return window->confirmationSheet(); };
    if (!reportSheet("confirmation", window, sheet)) return 1;
    report("screen", window->screen()->availableGeometry());
    report("sheetFrame", sheet()->frameGeometry());
    for (const char* name : {"findingList", "cancelButton", "confirmButton"}) {
        const QWidget* part = sheet()->findChild<QWidget*>(name);
        if (!part) return fail(std::string("no ") + name), 1;
        report(name, onScreen(part), part->isVisible() ? " visible" : " hidden");
    }
    saveShot(QString("wm-confirmation-%1-scale%2").arg(size, qEnvironmentVariable("QT_SCALE_FACTOR", "1")), window);
    if (tabTo.isEmpty()) return 0;
    const int status = reportTabStopInView(sheet(), tabTo);
    saveShot(QString("wm-confirmation-tabbed-to-%1-scale%2").arg(tabTo, qEnvironmentVariable("QT_SCALE_FACTOR", "1")), window);
    return status;
}

// The ink of a finding row's category icon, as its widget draws it: the bounding box of the
// glyph's pixels in the icon's image. The widget draws no background of its own: the circle
// is the category colour at 15 % opacity, the glyph that colour at full strength.
int categoryIcon() {
    FolderRow row(probeFinding(CleanupCategory::safeCaches, "/c/cache", 5'000'000, false), [](bool) {}, [] {}, {});
    row.resize(700, row.sizeHint().height());
    row.show();
    auto* icon = row.findChild<QWidget*>("categoryIcon");
    if (!serveEventsUntil([&] { return exposed(&row) && icon && icon->isVisible(); })) return fail("no category icon"), 1;
    const QImage image = icon->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 160) ink |= QRect(x, y, 1, 1);
    // In the image's own pixels, with the pixel ratio in hundredths.
    report("icon", image.rect(), " ratio" + std::to_string(qRound(ratio * 100)));
    report("ink", ink);
    return 0;
}

int closeDuringScan() {
    ProbeApplication probe(std::nullopt, {});
    probe.script->pipelineGate.close();  // the scan never ends
    QPointer<MainWindow> window = probe.app().openMainWindow();
    if (!serveEventsUntil([&] { return exposed(window) && window->model().isScanning(); }))
        return fail("the scan did not start"), 1;
    QElapsedTimer timer;
    QTimer::singleShot(0, [&] {
        timer.start();
        window->close();
    });
    QApplication::exec();  // ends when the last window has closed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report("windowGone", QRect(window.isNull() ? int(timer.elapsed()) : -1, 0, 0, 0));
    return 0;
}

}  // namespace
}  // namespace klarvesta::testing

int main(int argc, char** argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    int status = 2;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName("Klarvesta");
        if (scenario == "sheets") status = klarvesta::testing::sheets();
        if (scenario == "fit") status = klarvesta::testing::fit();
        if (scenario == "confirmation") status = klarvesta::testing::confirmation(qEnvironmentVariable("KLARVESTA_PROBE_WINDOW_SIZE"));
        if (scenario == "category-icon") status = klarvesta::testing::categoryIcon();
        if (scenario == "close-during-scan") status = klarvesta::testing::closeDuringScan();
        status = klarvesta::testing::runFocusScenario(scenario, status);
    }
    // As the application ends.
    klarvesta::exitIfBackgroundWorkRuns(status);
    return status;
}
