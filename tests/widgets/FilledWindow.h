#pragma once
// A main window with something in every panel: two project folders, two excluded paths, a scan
// warning, two Adobe cache folders, findings of several categories (one of them restricted, one
// aerial video) and a plug-in group. The keyboard, screen-reader and palette tests walk it.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <memory>
#include <vector>

#include "WidgetFixtures.h"
#include "model/AdobeCache.h"
#include "services/UpdateChecker.h"
#include "ui/StoredLists.h"
#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::testing {

inline std::vector<FolderItem> filledWindowFindings() {
    FolderItem aerial = findingIn(CleanupCategory::aerialWallpapers, "/Users/me/Library/Aerials/videos/A1.mov",
                                  734'003'200, false, "Referenced by the current wallpaper selection");
    aerial.name = "Coastline aerial";
    FolderItem node =
        findingIn(CleanupCategory::projectDependencies, "/Users/me/Projects/site/node_modules", 412'000'000, true);
    node.name = "node_modules";
    node.safetyTier = SafetyTier::developer;
    FolderItem browser =
        findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/com.example.browser", 1'250'000'000);
    browser.name = "Browser cache";
    FolderItem mail = findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/com.example.mail", 25'000'000);
    mail.name = "Mail cache";
    FolderItem tools = findingIn(CleanupCategory::developerTools, "/Users/me/Library/Developer/Xcode/DerivedData",
                                 2'100'000'000);
    tools.name = "Derived data";
    return {aerial,
            node,
            browser,
            mail,
            tools,
            pluginFinding("/Library/Audio/Plug-Ins/Components/Synth.component", 90'000'000,
                          plugin("Synth", "Acme", AudioPluginFormat::au, "acme.synth")),
            pluginFinding("/Library/Audio/Plug-Ins/VST3/Synth.vst3", 80'000'000,
                          plugin("Synth", "Acme", AudioPluginFormat::vst3, "acme.synth"))};
}

// Scripted services on a volume of the size a user would have.
class UsersVolume : public ScriptedServices {
public:
    using ScriptedServices::ScriptedServices;
    DiskSpaceInfo currentDiskSpace() const override { return DiskSpaceInfo{494'384'795'648, 171'798'691'840}; }
};

class FilledWindow {
public:
    FilledWindow() {
        harness.store->setStringArray(kProjectFoldersKey, {"/Users/me/Projects", "/Users/me/Work"});
        harness.store->setStringArray(kExcludedPathsKey, {"/Users/me/Old", "/Users/me/Archive"});
        harness.store->setData(kAdobeCacheLocationsKey,
                               encodeAdobeCacheLocations({{"/Volumes/Media/Cache", AdobeCacheType::premiereMedia},
                                                          {"/Volumes/Media/Disk Cache", AdobeCacheType::afterEffectsDisk}}));
        harness.script->warnings = {"Could not inspect project folder: /Users/me/Locked"};
        harness.setSystemFindings(filledWindowFindings());
    }

    // Shows the window at `size` and waits for its start-up scan.
    void open(QSize size) {
        harness.view = std::make_unique<ContentView>(std::make_shared<UsersVolume>(harness.script, harness.store));
        window = std::make_unique<MainWindow>(*harness.view, checker);
        window->resize(size);
        window->show();
        ASSERT_TRUE(serveEventsUntil([this] { return harness.scanCalls() > 0 && !harness.view->isScanning(); }));
        serveAllPosted();
        serveEventsFor(30);
        QApplication::setActiveWindow(window.get());
    }

    QScrollArea* scrollArea() const { return window->findChild<QScrollArea*>("panelsScrollArea"); }
    QScrollBar* scrollBar() const { return scrollArea()->verticalScrollBar(); }
    void scrollTo(int value) {
        scrollBar()->setValue(value);
        serveAllPosted();
    }

    // Opens every group of the window (the exclusions, the warnings, the Adobe panel, the
    // coverage note, the plug-in groups), scrolling through it so that every group is built;
    // then scrolls back to the top.
    void expandAllGroups() {
        for (int value = 0;; value += scrollArea()->viewport()->height() / 2) {
            scrollTo(value);
            for (auto* group : window->findChildren<DisclosureGroup*>())
                if (group->isVisible() && !group->isExpanded()) userClick(group->toggleButton());
            serveAllPosted();
            if (value >= scrollBar()->maximum()) break;
        }
        scrollTo(0);
    }

    Harness harness;
    UpdateChecker checker{"1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {}};
    std::unique_ptr<MainWindow> window;
};

}  // namespace klarvesta::testing
