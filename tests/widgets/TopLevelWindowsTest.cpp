// Only the main window, the settings window and the sheets ever appear as windows of their
// own: no part of the dashboard flashes up as a window while it is built or rebuilt.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <string>
#include <vector>

#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/widgets/app/MainWindow.h"
#include "ui/widgets/dashboard/PluginGroupView.h"

namespace klarvesta::testing {
namespace {

// Every widget shown as a window while it lives, but `allowed`.
class ShownWindows : public QObject {
public:
    explicit ShownWindows(const QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

    std::vector<std::string> others;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget != allowed_)
            others.push_back(std::string(widget->metaObject()->className()) + " '" +
                             widget->objectName().toStdString() + "' " + std::to_string(widget->width()) + "x" +
                             std::to_string(widget->height()));
        return false;
    }

private:
    const QWidget* allowed_;
};

TEST(TopLevelWindows, BuildingAndRescanningTheDashboardShowsNoOtherWindow) {
    Harness harness;
    std::vector<FolderItem> findings{
        findingIn(CleanupCategory::safeCaches, "/c/cache", 5'000'000, true),
        findingIn(CleanupCategory::developerTools, "/d/tools", 7'000'000),
        findingIn(CleanupCategory::aerialWallpapers, "/a/video.mov", 300'000'000),
        pluginFinding("/p/Synth.vst3", 90'000'000, plugin("Synth", "Acme", AudioPluginFormat::vst3, "acme.synth"))};
    harness.setSystemFindings(findings);
    harness.create();
    UpdateChecker checker("1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
    MainWindow window(*harness.view, checker);
    ShownWindows shown(&window);
    window.resize(1000, 900);
    window.show();
    ASSERT_TRUE(serveEventsUntil([&] { return harness.scanCalls() == 1 && !harness.view->isScanning(); }));
    serveEventsFor(30);
    serveAllPosted();

    // An open plug-in group and a collapsed section, to be built again by the rescan.
    auto* scroll = window.findChild<QScrollArea*>("panelsScrollArea");
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    serveAllPosted();
    auto* group = visibleChild<PluginGroupView>(&window, "pluginGroup");
    ASSERT_TRUE(group);
    userClick(visibleChild<QWidget>(group, "disclosureToggle"));
    userClick(visibleChild<QWidget>(&window, "collapseButton"));
    serveEventsFor(300);  // the collapse animation
    // The rescan finds one more, so that every section is built anew.
    findings.push_back(findingIn(CleanupCategory::safeCaches, "/c/other", 4'000'000));
    harness.setSystemFindings(findings);
    const int scansBefore = harness.scanCalls();
    harness.view->rescan();
    ASSERT_TRUE(harness.rescanFollows(scansBefore));
    serveEventsFor(30);
    serveAllPosted();
    ASSERT_NE(visibleChild<PluginGroupView>(&window, "pluginGroup"), nullptr);

    EXPECT_EQ(shown.others, std::vector<std::string>{});
}

}  // namespace
}  // namespace klarvesta::testing
