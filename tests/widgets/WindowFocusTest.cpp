// The keyboard focus where a display and a screen reader meet it: under a real window manager
// (an X server and openbox of the test's own) with an AT-SPI listener registered for focus and
// activation events, as a screen reader is. Each case runs the window probe (probe/FocusProbe.cpp)
// in a child process and checks what it reports and what the listener heard.
#include <gtest/gtest.h>

#include "ScreenReaderListener.h"
#include "WindowProbeRun.h"

namespace klarvesta::testing {
namespace {

// How far apart the centres of the settings window and its main window may be: the window
// manager's frames differ by a few pixels.
constexpr int kSettingsCentreTolerance = 24;

// Runs the probe's `scenario` on a screen of `size` under a window manager, with a screen
// reader listening; says loudly why it cannot where it cannot.
void runWithAScreenReader(const QString& scenario, const QString& size, ProbeRun& run) {
    WindowManagerSession session;
    START_WINDOW_MANAGER(session, size);
    if (const std::string missing = ScreenReaderListener::missingPrograms(); !missing.empty())
        GTEST_SKIP() << "no AT-SPI to listen with: " << missing;
    ScreenReaderListener listener;
    std::string error;
    ASSERT_TRUE(listener.start(session.environment(), error)) << error;
    run = runWindowProbe(scenario, listener.environment());
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.describe().toStdString();
}

#define RUN_WITH_A_SCREEN_READER(run, scenario, size)                        \
    ProbeRun run;                                                             \
    ASSERT_NO_FATAL_FAILURE(runWithAScreenReader(scenario, size, run));       \
    if (::testing::Test::IsSkipped()) return

// The lines the listener heard, as the probe reports them (focus push-button "Rescan").
QStringList heardLines(const ProbeRun& run, const std::string& after) {
    QStringList heard;
    bool started = false;
    for (const ProbeLine& line : run.lines) {
        if (line.name == after) {
            started = true;
            heard.clear();
        } else if (started && line.name == "heard") {
            heard.push_back(line.flags.join(' '));
        } else if (started) {
            break;
        }
    }
    return heard;
}

QString lastOf(const QStringList& heard, const QString& kind) {
    for (auto line = heard.rbegin(); line != heard.rend(); ++line)
        if (line->startsWith(kind)) return *line;
    return {};
}

// The projects folder dialog, opened with Space, a folder typed and Return pressed: once the
// rescan has ended, the main window is active again and the button that opened the dialog has
// the focus, with its ring, which a screen reader hears; Tab then moves it on.
TEST(UnderAWindowManager, AFolderDialogConfirmedByKeyboardGivesTheFocusBackToItsOpener) {
    RUN_WITH_A_SCREEN_READER(run, "folder-dialog", "1280x800");
    const ProbeLine* focus = run.line("focusAfterDialog");
    const ProbeLine* afterTab = run.line("afterTab");
    ASSERT_TRUE(focus && afterTab) << run.describe().toStdString();

    EXPECT_EQ(focus->flags, (QStringList{"active", "named", "opener", "ringed"})) << run.describe().toStdString();
    const QStringList heard = heardLines(run, "focusAfterDialog");
    EXPECT_EQ(lastOf(heard, "activate "), "activate frame \"Klarvesta\"") << heard.join('\n').toStdString();
    EXPECT_EQ(lastOf(heard, "focus "), QString::fromUtf8("focus push-button \"Choose Projects Folder\u2026\""))
        << heard.join('\n').toStdString();

    EXPECT_EQ(afterTab->flags, (QStringList{"active", "named", "ringed", "moved"})) << run.describe().toStdString();
    const QString tabbed = lastOf(heardLines(run, "afterTab"), "focus ");
    EXPECT_FALSE(tabbed.isEmpty() || tabbed.endsWith("\"\"")) << "a screen reader heard no name: " << tabbed.toStdString();
}

// The settings window is a window of its own for a screen reader, opens centred on the main
// window it was asked from, and has the focus on a named part, also with analytics not
// configured (its switch is disabled then).
TEST(UnderAWindowManager, TheSettingsWindowIsAWindowBesideItsMainWindowWithTheFocus) {
    RUN_WITH_A_SCREEN_READER(run, "settings-window", "1920x1080");
    const ProbeLine* window = run.line("window");
    const ProbeLine* settings = run.line("settings");
    ASSERT_TRUE(window && settings) << run.describe().toStdString();

    EXPECT_TRUE(settings->flags.contains("window") || settings->flags.contains("dialog")) << run.describe().toStdString();
    EXPECT_TRUE(settings->flags.contains("active") && settings->flags.contains("named")) << run.describe().toStdString();
    const QPoint offset = settings->rect.center() - window->rect.center();
    EXPECT_LE(std::abs(offset.x()), kSettingsCentreTolerance) << run.describe().toStdString();
    EXPECT_LE(std::abs(offset.y()), kSettingsCentreTolerance) << run.describe().toStdString();

    const QStringList heard = heardLines(run, "settings");
    const QString activation = lastOf(heard, "activate ");
    EXPECT_TRUE(activation == "activate frame \"Settings\"" || activation == "activate dialog \"Settings\"")
        << heard.join('\n').toStdString();
    const QString focused = lastOf(heard, "focus ");
    EXPECT_FALSE(focused.isEmpty() || focused.endsWith("\"\"")) << heard.join('\n').toStdString();
}

}  // namespace
}  // namespace klarvesta::testing
