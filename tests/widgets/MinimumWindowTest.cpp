/*
 * Builds the main window at 800 by 620 over three findings whose names, paths, subtitles and
 * plug-in titles run to a hundred or more characters, waits for its one scan to end, then measures
 * the dashboard against its scroll area's viewport. SetUp fills the harness before creating it,
 * builds the window on the harness view and a silent update checker, and finds the scroll area
 * that every helper maps into. One test checks every visible child of the viewport at the top, at
 * the first section and at the bottom with the plug-in group opened. The other scrolls each
 * control into view and asks that it lie whole inside the viewport and be enabled.
 */
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "Shots.h"
#include "WidgetFixtures.h"
#include "services/UpdateChecker.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::testing {
namespace {

// The main window at its minimum size over findings with very long names, paths and plug-in
// titles: nothing may push the dashboard wider than the window, and every control stays
// where the user can see and use it.
class MinimumWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string longName(120, 'N');
        // The cache finding's path ends in the 120-character name, and its displayed name is then
        // set to that same name, so both the path and the name label must cope with it.
        FolderItem cache = findingIn(CleanupCategory::safeCaches, "/Users/me/Library/Caches/" + longName, 5'000'000);
        cache.name = longName;
        cache.subtitle = "Project: /Users/me/" + std::string(150, 'p') + ". Stop its servers and builds before removal.";
        // Two 60-character path components and a detail text of over 100 characters, in the
        // developer tools category.
        FolderItem deep = findingIn(CleanupCategory::developerTools, "/" + std::string(60, 'd') + "/" + std::string(60, 'e'),
                                    7'000'000, false, "Referenced by " + std::string(100, 'r'));
        FolderItem pluginBundle = pluginFinding(
            "/Library/Audio/Plug-Ins/VST3/" + longName + ".vst3", 90'000'000,
            plugin(std::string(120, 'P'), std::string(80, 'V'), AudioPluginFormat::vst3, "long.product"));
        // The findings go in before the harness is created and before the window is built on its
        // view.
        harness.setSystemFindings({cache, deep, pluginBundle});
        harness.create();
        window = std::make_unique<MainWindow>(*harness.view, checker);
        window->resize(800, 620);
        window->show();
        // SetUp only goes on once exactly one scan has been asked for and none is still running,
        // so the measured layout holds the findings; a failed wait ends the test here.
        ASSERT_TRUE(serveEventsUntil([&] { return harness.scanCalls() == 1 && !harness.view->isScanning(); }));
        // Pending events run so that layouts and posted resizes settle before anything is
        // measured.
        serveEventsFor(50);
        serveAllPosted();
        // Found by object name; every helper below maps into this area's viewport.
        scroll = window->findChild<QAbstractScrollArea*>("panelsScrollArea");
        ASSERT_TRUE(scroll);
    }

    QWidget* viewport() const { return scroll->viewport(); }

    // The widget's left and right edges lie inside the viewport's width.
    bool withinViewportWidth(const QWidget* widget) const {
        const int left = widget->mapTo(viewport(), QPoint(0, 0)).x();
        // For example, a widget at x 10 and 790 wide in a 780-wide viewport gives 800, past the
        // right edge, and fails.
        return left >= 0 && left + widget->width() <= viewport()->width();
    }

    // Scrolls `widget` into view and tells whether it is then shown whole.
    bool shownWhole(QWidget* widget) {
        // A missing or hidden widget counts as not shown, so a failed lookup fails the check
        // instead of crashing.
        if (!widget || !widget->isVisibleTo(window.get())) return false;
        // The cast assumes the area found by name is a QScrollArea; only that class offers
        // ensureWidgetVisible.
        qobject_cast<QScrollArea*>(scroll)->ensureWidgetVisible(widget);
        serveEventsFor(20);
        serveAllPosted();
        // The widget's whole rectangle in viewport coordinates must fit inside the viewport, on
        // both axes.
        const QRect onViewport(widget->mapTo(viewport(), QPoint(0, 0)), widget->size());
        return viewport()->rect().contains(onViewport);
    }
    bool usable(QWidget* widget) { return shownWhole(widget) && widget->isEnabled(); }

    std::unique_ptr<UpdateChecker> silentChecker() {
        // The fetch callback ignores the request and never calls its reply, so no update feed
        // answer ever arrives during a test.
        return std::make_unique<UpdateChecker>("1.0", 1, QString("14.0.0"),
                                               [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
    }

    Harness harness;
    // Declared in this order so the owner exists before the reference binds to it; the window is
    // declared last and so destroyed first, before the checker and harness it was built on.
    std::unique_ptr<UpdateChecker> checkerOwner = silentChecker();
    UpdateChecker& checker = *checkerOwner;
    std::unique_ptr<MainWindow> window;
    QAbstractScrollArea* scroll = nullptr;
};

TEST_F(MinimumWindowTest, NoChildIsWiderThanTheViewport) {
    auto expectEveryChildWithin = [this](const char* where) {
        int checked = 0;
        for (QWidget* child : viewport()->findChildren<QWidget*>()) {
            // Hidden children would report meaningless geometry, so only those visible within the
            // window are measured.
            if (!child->isVisibleTo(window.get())) continue;
            EXPECT_TRUE(withinViewportWidth(child))
                << where << ": " << child->metaObject()->className() << " " << child->objectName().toStdString()
                << " spans " << child->mapTo(viewport(), QPoint(0, 0)).x() << "+" << child->width();
            ++checked;
        }
        // More than 50 visible children must have been checked, so the check cannot pass by
        // finding almost nothing.
        EXPECT_GT(checked, 50) << where;
    };
    expectEveryChildWithin("top");
    // The long name is shortened in the middle, not cut at the end.
    ASSERT_TRUE(shownWhole(visibleChild<QWidget>(window.get(), "categorySections")->findChild<QWidget*>("sectionTotal")));
    auto* name = visibleChild<QLabel>(window.get(), "nameLabel");
    ASSERT_TRUE(name);
    expectEveryChildWithin("first section");
    EXPECT_TRUE(name->text().contains(QChar(0x2026))) << name->text().toStdString();
    EXPECT_TRUE(name->text().startsWith('N') && name->text().endsWith('N'));

    // At the bottom, with the plug-in group open, its long product title and its row hold too.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    serveAllPosted();
    QWidget* group = visibleChild<QWidget>(window.get(), "pluginGroup");
    ASSERT_TRUE(group);
    userClick(visibleChild<QWidget>(group, "disclosureToggle"));
    serveEventsFor(50);
    serveAllPosted();
    // Opening the group makes the content taller, so the area is scrolled to its new bottom once
    // more.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    serveAllPosted();
    ASSERT_NE(visibleChild<FolderRow>(group, "folderRow"), nullptr);
    const QString folder = shotsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The screenshot is kept so the long-name layout can be looked at by eye.
    ASSERT_TRUE(window->grab().save(folder + "/mainwindow-800x620-long-names.png"));
    expectEveryChildWithin("bottom");
}

TEST_F(MinimumWindowTest, EveryControlStaysVisibleAndUsable) {
    QPushButton* chooseFolders = nullptr;
    // Found by its visible text; when none matches the pointer stays null and usable() reports
    // false.
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8("Choose Projects Folder\u2026")) chooseFolders = button;
    EXPECT_TRUE(usable(chooseFolders)) << "Choose Projects Folder…";
    EXPECT_TRUE(usable(visibleChild<QPushButton>(window.get(), "deselectAllButton")));
    EXPECT_TRUE(usable(visibleChild<QPushButton>(window.get(), "selectAllButton")));
    for (auto* row : window->findChildren<FolderRow*>()) {
        // Tool tip and path label together identify the failing row in the message.
        const std::string path = row->toolTip().toStdString() + labelText(row, "pathLabel").toStdString();
        EXPECT_TRUE(usable(visibleChild<QWidget>(row, "sizeLabel"))) << path;
        EXPECT_TRUE(usable(visibleChild<QToolButton>(row, "revealButton"))) << path;
    }
    // (The developer tools' only finding is restricted: their check box is rightly disabled.)
    for (auto* box : window->findChildren<QCheckBox*>("categoryCheckbox")) {
        if (!box->isVisibleTo(window.get())) continue;
        EXPECT_TRUE(shownWhole(box)) << box->toolTip().toStdString();
    }

    // A click on a category check box still selects its category.
    QCheckBox* first = visibleChild<QCheckBox>(window.get(), "categoryCheckbox");
    ASSERT_TRUE(usable(first));
    userClick(first);
    serveEventsFor(20);
    // At least one item must be selected after the click.
    EXPECT_GT(harness.view->selectedCount(), 0);
}

}  // namespace
}  // namespace klarvesta::testing
