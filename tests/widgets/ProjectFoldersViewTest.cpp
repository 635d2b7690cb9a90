/*
 * Tests the project folders panel on a harness-made view, with a scripted folder panel in place of
 * a real dialog. PanelHarness::open creates the harness, installs the scripted panel on the view,
 * then builds and shows a 700 by 500 panel, so stored lists and scripted findings must be set
 * before open(). The tests act by clicks and check the view's folder and exclusion lists, the
 * visible texts, and the exclusion and warning disclosure groups. One test puts twenty thousand
 * exclusions in a scroll area and bounds how many widgets exist while scrolling.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "UserInput.h"
#include "support/Fixture.h"
#include "ui/ContentViewHarness.h"
#include "ui/StoredLists.h"
#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/panels/ProjectFoldersView.h"

namespace klarvesta {
namespace {

using testing::click;
using testing::findByText;

// Compared word for word against the panel's visible texts, so any change to the panel's wording
// must be made here too.
const char* const kExplanation =
    "Find dependencies and recognized web, Android debug, and Xcode build outputs in your chosen folders. "
    "Results start unchecked. Removing a folder here only stops scanning it.";
const char* const kHint = "Right-click a finding to exclude it from future scans.";

struct PanelHarness : testing::Harness {
    // Records each request the panel shows and lets a test answer it later through answer().
    std::shared_ptr<testing::ScriptedFolderPanel> panel = std::make_shared<testing::ScriptedFolderPanel>();
    std::unique_ptr<ProjectFoldersView> panelView;

    // The folder panel is installed on the view before the panel view is built from it.
    void open() {
        create();
        view->setFolderPanel(panel);
        panelView = std::make_unique<ProjectFoldersView>(*view);
        panelView->resize(700, 500);
        panelView->show();
        testing::settle();
    }
    // Looked up by object name; null when the panel has no such group.
    DisclosureGroup* group(const char* name) { return panelView->findChild<DisclosureGroup*>(name); }
    QList<QPushButton*> buttons(const QString& title) {
        QList<QPushButton*> found;
        for (QPushButton* button : panelView->findChildren<QPushButton*>())
            if (button->text() == title && button->isVisibleTo(panelView.get())) found.push_back(button);
        // Sorted top to bottom by position in the panel, so index 0 is the topmost row regardless
        // of the order findChildren returns.
        std::sort(found.begin(), found.end(), [this](QPushButton* a, QPushButton* b) {
            return a->mapTo(panelView.get(), QPoint()).y() < b->mapTo(panelView.get(), QPoint()).y();
        });
        return found;
    }
};

TEST(ProjectFoldersView, EmptyListsShowHeaderExplanationAndHintOnly) {
    PanelHarness harness;
    harness.open();
    // The header, explanation and hint, in this order, are the only visible texts when both lists
    // are empty.
    EXPECT_EQ(testing::visibleTexts(harness.panelView.get()), QStringList({"Project Folders", kExplanation, kHint}));
    EXPECT_FALSE(harness.group("exclusions")->isVisibleTo(harness.panelView.get()));
    EXPECT_FALSE(harness.group("warnings")->isVisibleTo(harness.panelView.get()));
    EXPECT_NE(findByText<QPushButton>(harness.panelView.get(), "Choose Projects Folder\u2026"), nullptr);
    testing::saveShot(harness.panelView.get(), "ProjectFoldersView-empty");
}

TEST(ProjectFoldersView, FoldersAreAddedThroughThePanelAndRemovedByTheirRow) {
    testing::TempDir dir;
    testing::makeDirs(dir / "alpha");
    testing::makeDirs(dir / "beta");
    PanelHarness harness;
    harness.open();

    click(findByText<QPushButton>(harness.panelView.get(), "Choose Projects Folder\u2026"));
    // The click must show exactly one request, which the test then answers.
    ASSERT_EQ(harness.panel->shown.size(), 1u);
    EXPECT_EQ(harness.panel->shown[0].title, "Choose Projects Folders");
    // Confirming with two folders adds both as rows.
    harness.panel->answer(PanelResponse::confirm, {dir / "alpha", dir / "beta"});
    testing::settle();

    const QStringList texts = testing::visibleTexts(harness.panelView.get());
    EXPECT_TRUE(texts.contains(QString::fromStdString(dir / "alpha")));
    EXPECT_TRUE(texts.contains(QString::fromStdString(dir / "beta")));
    auto removeButtons = harness.buttons("Remove");
    ASSERT_EQ(removeButtons.size(), 2);
    testing::saveShot(harness.panelView.get(), "ProjectFoldersView");

    // The lower of the two buttons belongs to beta; afterwards only alpha is left in the view's
    // list.
    click(removeButtons[1]);
    EXPECT_EQ(harness.view->projectFolders(), std::vector<std::string>{dir / "alpha"});
    EXPECT_EQ(harness.buttons("Remove").size(), 1);
    EXPECT_FALSE(testing::visibleTexts(harness.panelView.get()).contains(QString::fromStdString(dir / "beta")));
}

TEST(ProjectFoldersView, ExcludedPathsStartCollapsedAndIncludeAgainPassesTheRowsOwnPath) {
    PanelHarness harness;
    const std::string notUtf8 = "/h/caf\xE9/cache";  // Latin-1 bytes, as some volumes name them
    // Stored before open() so the panel reads both paths when it is built.
    harness.store->setStringArray(kExcludedPathsKey, {"/a/cache", notUtf8});
    harness.open();

    DisclosureGroup* group = harness.group("exclusions");
    ASSERT_TRUE(group->isVisibleTo(harness.panelView.get()));
    // The title carries the count of excluded paths.
    EXPECT_EQ(group->title(), "Excluded from Scans (2)");
    EXPECT_FALSE(group->content()->isVisibleTo(harness.panelView.get()));

    click(group->toggleButton());
    ASSERT_TRUE(group->content()->isVisibleTo(harness.panelView.get()));
    auto includeButtons = harness.buttons("Include Again");
    ASSERT_EQ(includeButtons.size(), 2);
    // The lower row holds the non-UTF-8 path, and only "/a/cache" remains, so the button passed
    // its row's own bytes.
    click(includeButtons[1]);
    EXPECT_EQ(harness.view->excludedPaths(), std::vector<std::string>{"/a/cache"});
    EXPECT_EQ(group->title(), "Excluded from Scans (1)");

    // Removing the last exclusion hides the whole group, title included.
    click(harness.buttons("Include Again").at(0));
    EXPECT_TRUE(harness.view->excludedPaths().empty());
    EXPECT_FALSE(group->isVisibleTo(harness.panelView.get()));
    EXPECT_FALSE(testing::visibleTexts(harness.panelView.get()).join("|").contains("Excluded from Scans ("));
}

// The panel in a scroll area, as the main window holds it: only the exclusion rows on screen
// exist as widgets, however many paths are excluded, and each row still passes its own path.
TEST(ProjectFoldersView, TwentyThousandExclusionsBuildOnlyTheRowsInView) {
    constexpr int kCount = 20'000;
    std::vector<std::string> paths;
    for (int i = 0; i < kCount; ++i) paths.push_back("/Users/me/Projects/app-" + std::to_string(i) + "/node_modules");
    PanelHarness harness;
    harness.store->setStringArray(kExcludedPathsKey, paths);
    // create() without open(): no folder panel or panel view; the panel is placed in a resizable
    // scroll area instead.
    harness.create();
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setWidget(new ProjectFoldersView(*harness.view));
    area.resize(700, 500);
    area.show();
    testing::settle();
    // Counts every widget below the panel, so any row built for an off-screen path raises it.
    auto widgets = [&] { return area.widget()->findChildren<QWidget*>().size(); };
    constexpr qsizetype kBound = 300;  // the panel's own controls and a screenful of rows
    EXPECT_LT(widgets(), kBound);

    auto* group = area.widget()->findChild<DisclosureGroup*>("exclusions");
    EXPECT_EQ(group->title(), "Excluded from Scans (20000)");
    click(group->toggleButton());
    EXPECT_LT(widgets(), kBound);
    // Finds a visible push button whose accessible name contains the path; the slash after each
    // number keeps "app-1/" from matching "app-10/".
    auto includeAgain = [&](const std::string& path) {
        for (QPushButton* button : area.widget()->findChildren<QPushButton*>())
            if (button->accessibleName().contains(QString::fromStdString(path)) && button->isVisibleTo(area.widget()))
                return button;
        return static_cast<QPushButton*>(nullptr);
    };
    EXPECT_NE(includeAgain(paths.front()), nullptr);

    // Scrolls to the end so the last rows must be built and the first ones dropped.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    testing::settle();
    EXPECT_LT(widgets(), kBound);
    EXPECT_EQ(includeAgain(paths.front()), nullptr) << "the first row was kept though far out of view";
    QPushButton* last = includeAgain(paths.back());
    ASSERT_NE(last, nullptr) << "the last row did not come into view";
    click(last);
    ASSERT_EQ(harness.view->excludedPaths().size(), std::size_t(kCount - 1));
    // After the last path is removed, the new last one is the second to last, paths[19998], so the
    // order is kept.
    EXPECT_EQ(harness.view->excludedPaths().back(), paths[kCount - 2]);
    EXPECT_EQ(group->title(), "Excluded from Scans (19999)");
    EXPECT_LT(widgets(), kBound);
}

TEST(ProjectFoldersView, WarningsOfBothScansShowCollapsedInOrangeSeparatedByBlankLines) {
    const struct {
        std::vector<std::string> scanWarnings, projectWarnings;
        const char* title;
        const char* text;
    } cases[] = {
        {{"first", "second"}, {"third"}, "3 scan warning(s)", "first\n\nsecond\n\nthird"},
        {{}, {"only one"}, "1 scan warning(s)", "only one"},
    };
    for (const auto& c : cases) {
        PanelHarness harness;
        harness.script->warnings = c.scanWarnings;
        harness.setProjectFindings({}, c.projectWarnings);
        harness.open();
        // The scan must succeed for its warnings to reach the group.
        ASSERT_TRUE(harness.scan());
        testing::settle();

        DisclosureGroup* group = harness.group("warnings");
        ASSERT_TRUE(group->isVisibleTo(harness.panelView.get()));
        EXPECT_EQ(group->title(), c.title);
        EXPECT_FALSE(group->content()->isVisibleTo(harness.panelView.get()));
        // The orange named in the test's title, on both the toggle's text and the warnings text.
        EXPECT_EQ(group->toggleButton()->palette().color(QPalette::ButtonText), QColor(0xFF, 0x95, 0x00));
        click(group->toggleButton());
        auto* text = group->findChild<QLabel*>("warningsText");
        ASSERT_TRUE(text->isVisibleTo(harness.panelView.get()));
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(0xFF, 0x95, 0x00));
        // Only the three-warning case is saved as a screenshot.
        if (c.projectWarnings.size() + c.scanWarnings.size() == 3)
            testing::saveShot(harness.panelView.get(), "ProjectFoldersView-warnings");
    }
}

}  // namespace
}  // namespace klarvesta
