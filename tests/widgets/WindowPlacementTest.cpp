// The application's windows where a display places them: under a real window manager (an X
// server and openbox of the test's own), on two screens of different sizes, and at the end of
// the program. Each case runs the window probe in a child process and checks what it reports.
#include <gtest/gtest.h>

#include <QFile>

#include "WindowProbeRun.h"
#include "support/Fixture.h"

namespace klarvesta::testing {
namespace {

// How far apart two centres may be: the window manager's frames are whole pixels.
constexpr int kCentreTolerance = 3;

TEST(UnderAWindowManager, EverySheetIsWindowModalAndCentredOnItsWindow) {
    WindowManagerSession session;
    START_WINDOW_MANAGER(session, "1920x1080");
    const ProbeRun run = runWindowProbe("sheets", session.environment());
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.describe().toStdString();

    // Each sheet follows the window it was shown over (the window moved before "moved-").
    std::vector<std::string> seen;
    QRect window;
    for (const ProbeLine& line : run.lines) {
        if (line.name == "window" || line.name == "moved-window") {
            window = line.rect;
            continue;
        }
        SCOPED_TRACE(line.name);
        seen.push_back(line.name);
        EXPECT_TRUE(line.flags.contains("windowModal")) << line.flags.join(' ').toStdString();
        EXPECT_TRUE(line.flags.contains("ofWindow")) << line.flags.join(' ').toStdString();
        const QPoint offset = line.rect.center() - window.center();
        EXPECT_LE(std::abs(offset.x()), kCentreTolerance) << run.describe().toStdString();
        EXPECT_LE(std::abs(offset.y()), kCentreTolerance) << run.describe().toStdString();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"consent", "confirmation", "moved-confirmation", "result", "aerial"}));
}

// At a scale factor of 2 these screens are 960 × 540 and 720 × 450 points: smaller than the
// window's minimum of 800 × 620, in height only and in both directions.
TEST(UnderAWindowManager, OnAScreenSmallerThanTheMinimumTheBottomBarAndTheRightEdgeStayOnIt) {
    for (const char* size : {"1920x1080", "1440x900"}) {
        SCOPED_TRACE(size);
        WindowManagerSession session;
        START_WINDOW_MANAGER(session, size);
        QProcessEnvironment environment = session.environment();
        environment.insert("QT_SCALE_FACTOR", "2");
        const ProbeRun run = runWindowProbe("fit", environment);
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.describe().toStdString();
        const ProbeLine* screen = run.line("screen");
        const ProbeLine* window = run.line("window");
        const ProbeLine* bottomBar = run.line("bottomBar");
        const ProbeLine* contentRight = run.line("contentRight");
        ASSERT_TRUE(screen && window && bottomBar && contentRight) << run.describe().toStdString();
        EXPECT_TRUE(screen->rect.contains(window->rect)) << run.describe().toStdString();
        EXPECT_TRUE(screen->rect.contains(bottomBar->rect)) << run.describe().toStdString();
        EXPECT_LE(contentRight->rect.x(), window->rect.right()) << "the content is cut at the right";
        // The window still takes the screen's height, less its frame; the dashboard scrolls.
        EXPECT_GE(window->rect.height(), screen->rect.height() - 40) << run.describe().toStdString();
    }
}

// Two screens side by side on the offscreen platform, whose windows have a frame: the window
// opens on the large one and is then moved onto one smaller than its minimum.
TEST(OnTwoScreens, AWindowMovedToASmallerScreenIsFittedToItAgain) {
    TempDir dir;
    const QString config = QString::fromStdString(dir / "screens.json");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "large", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "small", "x": 1280, "y": 0, "width": 720, "height": 450, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    QProcessEnvironment environment;
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    const ProbeRun run = runWindowProbe("fit", environment);
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.describe().toStdString();
    const ProbeLine* window = run.line("window");
    const ProbeLine* screen = run.line("moved-screen");
    const ProbeLine* moved = run.line("moved-window");
    const ProbeLine* bottomBar = run.line("moved-bottomBar");
    ASSERT_TRUE(window && screen && moved && bottomBar) << run.describe().toStdString();
    EXPECT_EQ(window->rect.size(), QSize(800, 620)) << "on the large screen the window has its minimum size";
    EXPECT_EQ(screen->rect, QRect(1280, 0, 720, 450));
    EXPECT_TRUE(screen->rect.contains(moved->rect)) << run.describe().toStdString();
    EXPECT_TRUE(screen->rect.contains(bottomBar->rect)) << run.describe().toStdString();
}

// The window closes while its first scan runs (and never ends): the window goes at once, and
// the program ends as soon as its run loop has.
TEST(ClosingDuringAScan, TheWindowGoesAtOnceAndTheProgramEnds) {
    QProcessEnvironment environment;
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const ProbeRun run = runWindowProbe("close-during-scan", environment, 15000);
    ASSERT_TRUE(run.finished) << "the program waited for the scan\n" << run.describe().toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.describe().toStdString();
    const ProbeLine* gone = run.line("windowGone");
    ASSERT_TRUE(gone) << run.describe().toStdString();
    EXPECT_GE(gone->rect.x(), 0) << "the window was not deleted";
    EXPECT_LT(gone->rect.x(), 1000) << "milliseconds from the close to the window's deletion";
}

}  // namespace
}  // namespace klarvesta::testing
