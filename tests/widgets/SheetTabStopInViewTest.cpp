// The confirmation sheet of findings with distribution artifacts under a window manager: Tab
// through it to the acknowledgment check box, and the check box lies fully inside the finding
// list's viewport once the list has settled, although the rows built on the way are measured
// taller than estimated and the list grows while it scrolls (at scale 1 and at scale 2).
#include <gtest/gtest.h>

#include "WindowProbeRun.h"

namespace klarvesta::testing {
namespace {

TEST(UnderAWindowManager, TheAcknowledgmentCheckBoxTabbedToLiesInsideTheListsViewport) {
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        WindowManagerSession session;
        START_WINDOW_MANAGER(session, "1920x1080");
        QProcessEnvironment environment = session.environment();
        environment.insert("QT_SCALE_FACTOR", scale);
        environment.insert("KLARVESTA_PROBE_WINDOW_SIZE", "800x620");
        environment.insert("KLARVESTA_PROBE_TAB_TO", "artifactAcknowledgment");
        const ProbeRun run = runWindowProbe("confirmation", environment);
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.describe().toStdString();
        const ProbeLine* checkBox = run.line("tabStop");
        const ProbeLine* viewport = run.line("listViewport");
        ASSERT_TRUE(checkBox && viewport) << run.describe().toStdString();
        EXPECT_TRUE(checkBox->flags.contains("focused")) << run.describe().toStdString();
        EXPECT_TRUE(viewport->rect.contains(checkBox->rect)) << run.describe().toStdString();
    }
}

}  // namespace
}  // namespace klarvesta::testing
