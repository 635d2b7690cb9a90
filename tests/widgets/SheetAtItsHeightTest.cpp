// The confirmation sheet of 24 findings under a window manager: its scroll area is as tall as
// its content up to 400 points where the window leaves room for that, and shorter, with the
// buttons still on screen, where it does not (a screen of 720 × 450 points at scale 2). Also,
// at scale 2, a finding's category icon is drawn in the middle of its circle.
#include <gtest/gtest.h>

#include "WindowProbeRun.h"

namespace klarvesta::testing {
namespace {

constexpr int kListMaximumHeight = 400;

TEST(UnderAWindowManager, TheConfirmationListTakesItsContentsHeightUpToItsMaximumWithinTheRoomLeft) {
    const struct {
        const char* screen;
        const char* window;
        const char* scale;
        bool roomForAll;  // the window leaves room for the list's maximum
    } cases[] = {
        {"1920x1080", "800x620", "1", true},
        {"1920x1080", "1280x800", "1", true},
        {"1440x900", "800x620", "2", false},  // 720 × 450 points: the window is cut to the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " window " + c.window + " scale " + c.scale);
        WindowManagerSession session;
        START_WINDOW_MANAGER(session, c.screen);
        QProcessEnvironment environment = session.environment();
        environment.insert("QT_SCALE_FACTOR", c.scale);
        environment.insert("KLARVESTA_PROBE_WINDOW_SIZE", c.window);
        const ProbeRun run = runWindowProbe("confirmation", environment);
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.describe().toStdString();
        const ProbeLine* screen = run.line("screen");
        const ProbeLine* window = run.line("window");
        const ProbeLine* sheet = run.line("confirmation");
        const ProbeLine* frame = run.line("sheetFrame");
        const ProbeLine* list = run.line("findingList");
        ASSERT_TRUE(screen && window && sheet && frame && list) << run.describe().toStdString();
        if (c.roomForAll) {
            EXPECT_EQ(list->rect.height(), kListMaximumHeight) << run.describe().toStdString();
        } else {
            EXPECT_LT(list->rect.height(), kListMaximumHeight) << run.describe().toStdString();
            // What the window leaves goes to the list: the sheet is as tall as the window.
            EXPECT_GE(sheet->rect.height(), window->rect.height() - 2) << run.describe().toStdString();
        }
        EXPECT_TRUE(screen->rect.contains(frame->rect)) << run.describe().toStdString();
        for (const char* name : {"cancelButton", "confirmButton"}) {
            const ProbeLine* button = run.line(name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->flags.contains("visible")) << name;
            EXPECT_TRUE(sheet->rect.contains(button->rect)) << name << "\n" << run.describe().toStdString();
            EXPECT_GE(button->rect.top(), list->rect.bottom()) << name << " is not below the list";
        }
    }
}

TEST(AtScaleTwo, TheCategoryIconIsDrawnInTheMiddleOfItsCircle) {
    QProcessEnvironment environment;
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_SCALE_FACTOR", "2");
    const ProbeRun run = runWindowProbe("category-icon", environment);
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.describe().toStdString();
    const ProbeLine* icon = run.line("icon");
    const ProbeLine* ink = run.line("ink");
    ASSERT_TRUE(icon && ink) << run.describe().toStdString();
    ASSERT_TRUE(icon->flags.contains("ratio200")) << "the icon was not drawn at a pixel ratio of 2";
    ASSERT_FALSE(ink->rect.isEmpty()) << "the icon has no glyph";
    // Centres in device pixels: within one point (two pixels) of each other.
    const QPointF offset = QRectF(ink->rect).center() - QRectF(icon->rect).center();
    EXPECT_LE(std::abs(offset.x()), 2.0) << run.describe().toStdString();
    EXPECT_LE(std::abs(offset.y()), 2.0) << run.describe().toStdString();
}

}  // namespace
}  // namespace klarvesta::testing
