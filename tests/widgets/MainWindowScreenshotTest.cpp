/*
 * Opens the main window over a fixed set of findings, waits for its start-up scan, selects some of
 * them and saves a picture of the window to the shots folder. The findings cover several kinds: a
 * restricted one, a developer one, a cache, one that needs administrator rights and two plug-in
 * findings that differ only in format. RealisticVolume changes only the disk space the content
 * view reports; everything else runs on the harness's script and store. After saving, the test
 * checks the layout the picture shows: no visible widget in the panels reaches past the viewport's
 * sides, each header card label is at least as wide as its size hint, and the status line lies
 * whole inside the window.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QScrollArea>

#include "Shots.h"
#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/widgets/app/BottomBar.h"
#include "ui/widgets/wrapping/ElidedLabel.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::testing {
namespace {

// Scripted services on a volume of a size a user would have.
class RealisticVolume : public ScriptedServices {
public:
    using ScriptedServices::ScriptedServices;
    // Fixed values, so the header's disk figures do not depend on the disk of the machine running
    // the test.
    DiskSpaceInfo currentDiskSpace() const override { return DiskSpaceInfo{494'384'795'648, 171'798'691'840}; }
};

// Draws the main window over a list of findings of several kinds and saves it for review.
TEST(MainWindowScreenshot, SavesTheWindowOverFixtureFindings) {
    Harness harness;
    // A false flag with a reason gives a restricted finding, the kind the selection summary in
    // MainWindowTest leaves out even when selected.
    FolderItem restricted = findingIn(CleanupCategory::aerialWallpapers, "/Users/me/Library/Aerials/videos/A1.mov",
                                      734'003'200, false, "Referenced by the current wallpaper selection");
    restricted.name = "Coastline aerial";
    FolderItem node = findingIn(CleanupCategory::projectDependencies, "/Users/me/Projects/site/node_modules",
                                412'000'000, true);
    node.name = "node_modules";
    node.safetyTier = SafetyTier::developer;
    node.subtitle = "Reinstall with npm install";
    FolderItem caches = findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/com.example.browser",
                                  1'250'000'000, true);
    caches.name = "Browser cache";
    FolderItem sudo = findingIn(CleanupCategory::developerTools, "/Library/Developer/CommandLineTools", 2'100'000'000);
    sudo.name = "Command Line Tools";
    sudo.requiresSudo = true;
    sudo.safetyTier = SafetyTier::caution;
    // The two plug-in findings share name, vendor and identifier and differ only in format. With
    // the four above that makes six findings, the count the status line is expected to report.
    harness.setSystemFindings({restricted, node, caches, sudo,
                               pluginFinding("/Library/Audio/Plug-Ins/Components/Synth.component", 90'000'000,
                                             plugin("Synth", "Acme", AudioPluginFormat::au, "acme.synth")),
                               pluginFinding("/Library/Audio/Plug-Ins/VST3/Synth.vst3", 80'000'000,
                                             plugin("Synth", "Acme", AudioPluginFormat::vst3, "acme.synth"))});
    // The view is built here rather than by harness.create() so that it runs on RealisticVolume;
    // it shares the harness's script and store, so the findings above and scanCalls() still apply.
    harness.view = std::make_unique<ContentView>(std::make_shared<RealisticVolume>(harness.script, harness.store));
    // The feed function never calls its reply, so no update check finishes and no update alert
    // opens over the window.
    UpdateChecker checker("1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
    MainWindow window(*harness.view, checker);
    window.resize(1000, 1500);
    window.show();
    // The items list holds the findings only after the scan that showing the window starts has run
    // and ended.
    ASSERT_TRUE(serveEventsUntil([&] { return harness.scanCalls() == 1 && !harness.view->isScanning(); }));
    // Picks the cleanable browser cache and node_modules findings by path, so the bottom bar has a
    // selection size and a clean button to draw.
    for (const auto& item : harness.view->items())
        if (item.path.find("Caches") != std::string::npos || item.path.find("node_modules") != std::string::npos)
            harness.view->setItemSelected(item.id, true);
    serveEventsFor(50);

    const QString folder = shotsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), window.size());
    ASSERT_TRUE(shot.save(folder + "/mainwindow.png"));

    // What the picture shows: nothing in the scrolling panels is wider than their viewport, and
    // the status line is on screen, whole.
    auto* scroll = window.findChild<QScrollArea*>("panelsScrollArea");
    ASSERT_TRUE(scroll);
    QWidget* viewport = scroll->viewport();
    int checked = 0;
    // findChildren searches recursively, so widgets nested at any depth in the panels are
    // measured, not only the viewport's direct children.
    for (QWidget* child : viewport->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&window)) continue;
        const int left = child->mapTo(viewport, QPoint()).x();
        EXPECT_TRUE(left >= 0 && left + child->width() <= viewport->width())
            << child->metaObject()->className() << " " << child->objectName().toStdString() << " spans " << left << "+"
            << child->width();
        ++checked;
    }
    // Keeps the loop from passing with nothing checked.
    EXPECT_GT(checked, 50);
    // The header card's texts (the selected capsule and the legend among them) are not cut.
    int headerTexts = 0;
    for (QLabel* label : window.findChild<QWidget*>("headerCard")->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty()) continue;
        // A label narrower than its size hint would have its text cut or elided.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        ++headerTexts;
    }
    EXPECT_GE(headerTexts, 9);
    auto* status = window.bottomBar()->findChild<ElidedLabel*>("statusText");
    ASSERT_TRUE(status);
    // Six is the number of findings passed to setSystemFindings above.
    EXPECT_EQ(status->text(), "Scan complete. Found 6 item(s).");
    EXPECT_TRUE(window.rect().contains(QRect(status->mapTo(&window, QPoint()), status->size())));
}

}  // namespace
}  // namespace klarvesta::testing
