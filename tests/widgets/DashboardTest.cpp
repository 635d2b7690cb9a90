/*
 * Drives the Dashboard widget over a Harness whose scripted system findings stand in for a scan.
 * Each test fills the harness, runs the scan (when there are findings), builds a Dashboard on the
 * harness view and then either clicks visible children found by object name or calls the model
 * directly. It then reads back labels, check box states, widget identity, palettes and pixels.
 * settle() must follow every change, so that what the model announced has reached the widgets
 * before anything is asserted.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

#include "Pixels.h"
#include "WidgetFixtures.h"
#include "ui/widgets/dashboard/CategorySection.h"
#include "ui/widgets/dashboard/Dashboard.h"
#include "ui/widgets/desktop/DesktopActions.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/dashboard/PluginGroupView.h"

namespace klarvesta::testing {
namespace {

// Owns one harness and the dashboard built on its view. The dashboard member is declared after the
// harness, so it is destroyed first.
class DashboardTest : public ::testing::Test {
protected:
    // The findings must be set before create(). The dashboard is built only after the scan, so its
    // first layout already shows the findings; with none, no scan runs.
    void start(std::vector<FolderItem> findings) {
        harness.setSystemFindings(std::move(findings));
        harness.create();
        if (!harness.script->systemFindings.empty()) {
            ASSERT_TRUE(harness.scan());
        }
        dashboard = std::make_unique<Dashboard>(*harness.view);
        dashboard->resize(900, 700);
        dashboard->show();
        settle();
    }
    // Lets the dashboard redraw what the model announced.
    void settle() {
        serveEventsFor(20);
        serveAllPosted();
    }

    // Only sections visible within the dashboard count, so categories without findings drop out.
    // The list keeps findChildren's order, which the order test reads as display order.
    std::vector<CategorySection*> sections() {
        std::vector<CategorySection*> shown;
        for (auto* section : dashboard->findChildren<CategorySection*>())
            if (section->isVisibleTo(dashboard.get())) shown.push_back(section);
        return shown;
    }
    // Throws rather than returning null, so a missing section fails the test with its category
    // named.
    CategorySection* section(CleanupCategory category) {
        for (auto* shown : sections())
            if (shown->category() == category) return shown;
        throw std::runtime_error("no section " + rawValue(category));
    }
    // Asserts the button is visible before clicking, then settles.
    void click(QWidget* root, const char* name) {
        auto* button = visibleChild<QAbstractButton>(root, name);
        ASSERT_TRUE(button) << name;
        userClick(button);
        settle();
    }
    // Returns a reference into the view's item list, so tests call it afresh after each change
    // instead of keeping the reference.
    const FolderItem& item(const std::string& path) {
        for (const auto& item : harness.view->items())
            if (item.path == path) return item;
        throw std::runtime_error("no finding " + path);
    }

    Harness harness;
    std::unique_ptr<Dashboard> dashboard;
};

TEST_F(DashboardTest, NoFindingsShowsCardsNoteAndEmptyState) {
    start({});
    EXPECT_EQ(labelText(dashboard.get(), "volumeTitle"), "Macintosh HD");
    EXPECT_EQ(labelText(dashboard.get(), "capacityLabel"), "Total Capacity: 1 MB");
    EXPECT_NE(visibleChild<QWidget>(dashboard.get(), "aerialEmptyCard"), nullptr);
    EXPECT_NE(visibleChild<QWidget>(dashboard.get(), "emptyState"), nullptr);
    EXPECT_EQ(labelText(dashboard.get(), "emptyTitle"), "No Findings to Show");
    EXPECT_TRUE(sections().empty());
    // The coverage note starts closed; opened, it shows both captions.
    EXPECT_EQ(visibleChild<QLabel>(dashboard.get(), "coverageText"), nullptr);
    click(visibleChild<QWidget>(dashboard.get(), "coverageNote"), "disclosureToggle");
    EXPECT_NE(visibleChild<QLabel>(dashboard.get(), "coverageText"), nullptr);
    EXPECT_EQ(labelText(dashboard.get(), "coverageNoFindings"),
              "No eligible findings from the supported rules. This is not a complete uninstall audit.");
    // With nothing selected the "Selected" capsule is hidden.
    EXPECT_EQ(visibleChild<QWidget>(dashboard.get(), "selectedCapsule"), nullptr);
}

TEST_F(DashboardTest, SectionsFollowCategoryOrderAndCardsFollowFindings) {
    // The findings are given in the reverse of the expected order, so the order checked comes from
    // the category, not from the input.
    start({findingIn(CleanupCategory::containerResidue, "/d/residue", 10),
           findingIn(CleanupCategory::pluginLeftovers, "/d/leftover", 20),
           findingIn(CleanupCategory::aerialWallpapers, "/d/aerial.mov", 30),
           findingIn(CleanupCategory::adobeCaches, "/d/adobe", 40)});
    std::vector<CleanupCategory> order;
    for (auto* shown : sections()) order.push_back(shown->category());
    EXPECT_EQ(order, (std::vector<CleanupCategory>{CleanupCategory::adobeCaches, CleanupCategory::aerialWallpapers,
                                                   CleanupCategory::pluginLeftovers,
                                                   CleanupCategory::containerResidue}));
    EXPECT_EQ(visibleChild<QWidget>(dashboard.get(), "aerialEmptyCard"), nullptr);
    EXPECT_EQ(visibleChild<QWidget>(dashboard.get(), "emptyState"), nullptr);
    // Only the aerial section carries the settings button.
    for (auto* shown : sections())
        EXPECT_EQ(visibleChild<QWidget>(shown, "wallpaperSettingsButton") != nullptr,
                  shown->category() == CleanupCategory::aerialWallpapers);
    click(visibleChild<QWidget>(dashboard.get(), "coverageNote"), "disclosureToggle");
    EXPECT_EQ(visibleChild<QLabel>(dashboard.get(), "coverageNoFindings"), nullptr);

    // "Wallpaper Settings…" asks the desktop for the Wallpaper pane.
    std::vector<QUrl> opened;
    // The desktop hook is swapped for a recorder and put back before any ASSERT, so a failure
    // cannot leave the recorder installed for later tests.
    const auto saved = desktopActions().openUrl;
    desktopActions().openUrl = [&opened](const QUrl& url) { opened.push_back(url); };
    click(section(CleanupCategory::aerialWallpapers), "wallpaperSettingsButton");
    desktopActions().openUrl = saved;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "x-apple.systempreferences:com.apple.Wallpaper-Settings.extension");
}

TEST_F(DashboardTest, CategoryCheckboxSelectsOnlyUnrestrictedFindings) {
    const auto cat = CleanupCategory::safeCaches;
    // "/c/locked" is the restricted finding, carrying the reason "In use". The section total
    // counts it: 1000 + 5000 + 3000 = 9000 bytes, shown as "9 KB".
    start({findingIn(cat, "/c/a", 1000), findingIn(cat, "/c/locked", 5000, false, "In use"),
           findingIn(cat, "/c/b", 3000)});
    CategorySection* caches = section(cat);
    ASSERT_TRUE(caches);
    EXPECT_EQ(labelText(caches, "sectionTotal"), "9 KB");
    EXPECT_EQ(visibleChild<QCheckBox>(caches, "categoryCheckbox")->toolTip(),
              "Select or deselect all items in App & Download Caches");

    // The category box selects only the unrestricted findings: 1000 + 3000 = 4000 bytes, hence "4
    // KB Selected".
    click(caches, "categoryCheckbox");
    EXPECT_TRUE(item("/c/a").isSelected);
    EXPECT_TRUE(item("/c/b").isSelected);
    EXPECT_FALSE(item("/c/locked").isSelected);
    // Fetched again, so the check reads the section now shown.
    caches = section(cat);
    EXPECT_TRUE(visibleChild<QCheckBox>(caches, "categoryCheckbox")->isChecked());
    EXPECT_EQ(labelText(dashboard.get(), "capsuleText"), "4 KB Selected");
    EXPECT_EQ(labelText(dashboard.get(), "selectedLegendSize"), "4 KB");

    // A second click clears all selection, and the capsule hides again.
    click(caches, "categoryCheckbox");
    for (const auto& finding : harness.view->items()) EXPECT_FALSE(finding.isSelected) << finding.path;
    EXPECT_EQ(visibleChild<QWidget>(dashboard.get(), "selectedCapsule"), nullptr);
}

TEST_F(DashboardTest, SelectingRowsOneByOneTurnsTheCategoryCheckboxOn) {
    const auto cat = CleanupCategory::developerTools;
    start({findingIn(cat, "/c/a", 10), findingIn(cat, "/c/b", 20)});
    for (int row = 0; row < 2; ++row) {
        // Rows are fetched again on each pass; the click settles the dashboard in between.
        auto rows = section(cat)->findChildren<FolderRow*>();
        ASSERT_EQ(rows.size(), 2);
        click(rows[row], "selectCheckbox");
    }
    EXPECT_TRUE(visibleChild<QCheckBox>(section(cat), "categoryCheckbox")->isChecked());
}

// A selection change redraws what it changes (the row's box, the totals, the category box)
// and builds nothing anew.
TEST_F(DashboardTest, ASelectionChangeKeepsEveryRowAndSection) {
    const auto cat = CleanupCategory::developerTools;
    start({findingIn(cat, "/c/a", 1000), findingIn(cat, "/c/b", 2000),
           findingIn(CleanupCategory::safeCaches, "/c/other", 4000)});
    // Pointers are taken before the change, so the later comparisons prove that the very same
    // widgets survived.
    const auto rowsBefore = dashboard->findChildren<FolderRow*>();
    const auto sectionsBefore = sections();
    ASSERT_EQ(rowsBefore.size(), 3);
    harness.view->selectAll();
    settle();
    // Deletes anything queued with deleteLater; a rebuilt row would then be gone and the pointer
    // lists would differ.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dashboard->findChildren<FolderRow*>(), rowsBefore);
    EXPECT_EQ(sections(), sectionsBefore);
    for (auto* row : rowsBefore) EXPECT_TRUE(row->findChild<QCheckBox*>("selectCheckbox")->isChecked());
    EXPECT_TRUE(visibleChild<QCheckBox>(section(cat), "categoryCheckbox")->isChecked());
    // All three findings are selected: 1000 + 2000 + 4000 = 7000 bytes.
    EXPECT_EQ(labelText(dashboard.get(), "capsuleText"), "7 KB Selected");

    harness.view->setItemSelected(item("/c/b").id, false);
    settle();
    EXPECT_EQ(dashboard->findChildren<FolderRow*>(), rowsBefore);
    EXPECT_FALSE(visibleChild<QCheckBox>(section(cat), "categoryCheckbox")->isChecked());
    // Deselecting "/c/b" unchecks its own category box only; safeCaches keeps its one selected
    // finding. The capsule now reads 1000 + 4000 = 5000 bytes.
    EXPECT_TRUE(visibleChild<QCheckBox>(section(CleanupCategory::safeCaches), "categoryCheckbox")->isChecked());
    EXPECT_EQ(labelText(dashboard.get(), "capsuleText"), "5 KB Selected");
}

TEST_F(DashboardTest, AllRestrictedSectionHasDisabledCheckbox) {
    const auto cat = CleanupCategory::simulators;
    // With every finding restricted, the box has nothing it could select, so it is disabled and
    // unchecked. The total still counts both findings: 10 + 20 = 30 bytes.
    start({findingIn(cat, "/s/a", 10, false, "Needs administrator"), findingIn(cat, "/s/b", 20, false, "Busy")});
    auto* box = visibleChild<QCheckBox>(section(cat), "categoryCheckbox");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(labelText(section(cat), "sectionTotal"), "30 bytes");
}

TEST_F(DashboardTest, CollapsedSectionKeepsHeaderAndStaysCollapsedAcrossRescan) {
    const auto cat = CleanupCategory::safeCaches;
    start({findingIn(cat, "/c/a", 10), findingIn(CleanupCategory::simulators, "/s/a", 10)});
    EXPECT_NE(visibleChild<QWidget>(section(cat), "sectionBody"), nullptr);
    click(section(cat), "collapseButton");
    EXPECT_TRUE(dashboard->isCollapsed(cat));
    // Collapsing is animated: the body is still shown right after the click and gone only once 300
    // more have been served.
    EXPECT_NE(visibleChild<QWidget>(section(cat), "sectionBody"), nullptr);  // still closing
    serveEventsFor(300);
    EXPECT_EQ(visibleChild<QWidget>(section(cat), "sectionBody"), nullptr);
    EXPECT_NE(visibleChild<QCheckBox>(section(cat), "categoryCheckbox"), nullptr);
    EXPECT_EQ(labelText(section(cat), "sectionTotal"), "10 bytes");
    EXPECT_NE(visibleChild<QWidget>(section(CleanupCategory::simulators), "sectionBody"), nullptr);

    // The collapsed state is kept by the dashboard, so it survives the sections being refilled by
    // a rescan.
    ASSERT_TRUE(harness.scan());
    settle();
    EXPECT_EQ(visibleChild<QWidget>(section(cat), "sectionBody"), nullptr);
    click(section(cat), "collapseButton");
    serveEventsFor(300);
    QWidget* body = visibleChild<QWidget>(section(cat), "sectionBody");
    ASSERT_NE(body, nullptr);
    // After reopening, the body must end with a real height, not stay at zero.
    EXPECT_GT(body->height(), 0);
}

TEST_F(DashboardTest, ExcludeFromRowPassesThatRowsPath) {
    const auto cat = CleanupCategory::safeCaches;
    start({findingIn(cat, "/c/first", 10), findingIn(cat, "/c/second", 10)});
    auto rows = section(cat)->findChildren<FolderRow*>();
    ASSERT_EQ(rows.size(), 2);
    // The expected path is read from what the row shows, not assumed from the input order.
    const std::string secondPath = labelText(rows[1], "pathLabel").toStdString();
    // The exclusion is triggered through the row's action; the excluded row then disappears from
    // its section.
    rows[1]->findChild<QAction*>("excludeAction")->trigger();
    settle();
    EXPECT_EQ(harness.view->excludedPaths(), std::vector<std::string>{secondPath});
    EXPECT_EQ(section(cat)->findChildren<FolderRow*>().size(), 1);
}

TEST_F(DashboardTest, BulkButtonsCallTheModelsSelectionActions) {
    start({findingIn(CleanupCategory::safeCaches, "/c/safe", 10),
           findingIn(CleanupCategory::developerTools, "/c/dev", 10)});
    // Reads each row's box in findChildren order, the same order the expectations list.
    auto rowBoxesChecked = [this] {
        std::vector<bool> checked;
        for (auto* row : dashboard->findChildren<FolderRow*>())
            checked.push_back(row->findChild<QCheckBox*>("selectCheckbox")->isChecked());
        return checked;
    };
    click(dashboard.get(), "selectAllButton");
    EXPECT_EQ(harness.view->selectedCount(), 2);
    EXPECT_EQ(rowBoxesChecked(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(visibleChild<QCheckBox>(section(CleanupCategory::safeCaches), "categoryCheckbox")->isChecked());
    click(dashboard.get(), "deselectAllButton");
    EXPECT_EQ(harness.view->selectedCount(), 0);
    EXPECT_EQ(rowBoxesChecked(), (std::vector<bool>{false, false}));
    EXPECT_FALSE(visibleChild<QCheckBox>(section(CleanupCategory::safeCaches), "categoryCheckbox")->isChecked());
}

TEST_F(DashboardTest, PluginGroupsShowHeadingAndKeepOpenStateAcrossRescan) {
    // "Synth" comes in two formats sharing the key "acme.synth", so the two make one group of 300
    // + 200 = 500 bytes. That is below Small's 900, which is why Small comes first.
    start({pluginFinding("/p/Synth.component", 300, plugin("Synth", "Acme", AudioPluginFormat::au, "acme.synth")),
           pluginFinding("/p/Synth.vst3", 200, plugin("Synth", "Acme", AudioPluginFormat::vst3, "acme.synth")),
           pluginFinding("/p/Small.vst3", 900, plugin("Small", "Zed", AudioPluginFormat::vst3, "zed.small"))});
    auto groups = section(CleanupCategory::dormantPlugins)->findChildren<PluginGroupView*>();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(labelText(groups[0], "groupProduct"), "Small");
    EXPECT_EQ(labelText(groups[1], "groupProduct"), "Synth");
    EXPECT_EQ(labelText(groups[1], "groupFormats"), QString::fromUtf8("AU \u00B7 VST3"));
    EXPECT_EQ(labelText(groups[1], "groupTotal"), "500 bytes");
    EXPECT_EQ(labelText(groups[1], "groupVendor"), "Vendor: Acme");
    // A closed group shows its heading only; its member rows are not built.
    EXPECT_TRUE(groups[1]->findChildren<FolderRow*>().isEmpty());

    click(groups[1], "disclosureToggle");
    // The open state is kept per group key, so it survives the rescan below.
    EXPECT_TRUE(dashboard->isGroupExpanded("acme.synth"));
    EXPECT_FALSE(dashboard->isGroupExpanded("zed.small"));
    ASSERT_TRUE(harness.scan());
    settle();
    groups = section(CleanupCategory::dormantPlugins)->findChildren<PluginGroupView*>();
    ASSERT_EQ(groups.size(), 2);
    auto rows = groups[1]->findChildren<FolderRow*>();
    ASSERT_EQ(rows.size(), 2);
    // Open group members go larger first: the 300-byte component before the 200-byte VST3.
    EXPECT_EQ(labelText(rows[0], "pathLabel"), "/p/Synth.component");
    EXPECT_TRUE(groups[0]->findChildren<FolderRow*>().isEmpty());
}

// While a scan or cleanup runs the main window disables the dashboard: every name, badge,
// size, icon, capsule and "Reveal" link is then drawn in the disabled palette.
TEST_F(DashboardTest, DisabledDashboardDrawsEveryRowInTheDisabledPalette) {
    // The tools finding adds a sudo, developer-tier row with a subtitle, so the disabled drawing
    // is checked across more row variants.
    FolderItem sudo = findingIn(CleanupCategory::developerTools, "/d/tools", 2'000'000, true);
    sudo.requiresSudo = true;
    sudo.safetyTier = SafetyTier::developer;
    sudo.subtitle = "Rebuilt on the next build.";
    start({findingIn(CleanupCategory::safeCaches, "/c/cache", 5'000'000, true),
           findingIn(CleanupCategory::safeCaches, "/c/locked", 1'000, false, "In use"), sudo,
           findingIn(CleanupCategory::aerialWallpapers, "/a/video.mov", 300'000'000)});
    std::vector<QWidget*> rows;
    for (auto* row : dashboard->findChildren<FolderRow*>()) rows.push_back(row);
    ASSERT_EQ(rows.size(), 4u);
    // The baseline proves each enabled row has colour, so a zero count afterwards comes from
    // disabling.
    for (QWidget* row : rows) EXPECT_GT(colouredPixels(row), 0) << "an enabled row shows its colours";

    dashboard->setEnabled(false);
    settle();
    for (auto* shown : sections()) EXPECT_EQ(colouredPixels(shown), 0) << rawValue(shown->category());
    const QPalette app = QApplication::palette();
    for (QWidget* row : rows)
        for (const char* name : {"nameLabel", "tierBadge", "sizeLabel", "pathLabel", "revealButton"}) {
            QWidget* part = visibleChild<QWidget>(row, name);
            ASSERT_TRUE(part) << name;
            const QPalette::ColorRole role = part->foregroundRole();
            // Each part's disabled colour for its own foreground role must equal the
            // application's, so no part keeps a custom colour while disabled.
            EXPECT_EQ(part->palette().color(QPalette::Disabled, role), app.color(QPalette::Disabled, role)) << name;
        }
}

// The "Selected" capsule is a capsule: its ends are half circles of half its height, above and
// below its content as much as beside it.
TEST_F(DashboardTest, TheSelectedCapsuleHasRoundEnds) {
    start({findingIn(CleanupCategory::safeCaches, "/c/cache", 5'000'000, true)});
    QWidget* capsule = visibleChild<QWidget>(dashboard.get(), "selectedCapsule");
    ASSERT_TRUE(capsule);
    // Rendered alone onto transparent pixels with children only, so the alpha channel holds the
    // capsule's own drawing.
    QImage drawn(capsule->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    capsule->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage ideal(capsule->size(), QImage::Format_ARGB32_Premultiplied);
    ideal.fill(Qt::transparent);
    {
        QPainter painter(&ideal);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Half the height: a 28 px capsule gets a radius of 14.
        const double radius = capsule->height() / 2.0;
        shape.addRoundedRect(QRectF(capsule->rect()), radius, radius);
        // Only alpha is compared, so the green matters little; its alpha is qRound(255 × 0.12) =
        // 31.
        painter.fillPath(shape, QColor(52, 199, 89, qRound(255 * 0.12)));
    }
    // The rows above and below the symbol and text show the shape alone.
    const int padding = capsule->layout()->contentsMargins().top();
    // At least 4 px of padding means rows 0..3 and h-4..h-1 hold no symbol or text.
    ASSERT_GE(padding, 4);
    int worst = 0;
    const int h = capsule->height();
    for (int y : {0, 1, 2, 3, h - 4, h - 3, h - 2, h - 1})
        for (int x = 0; x < capsule->width(); ++x)
            worst = std::max(worst, std::abs(qAlpha(drawn.pixel(x, y)) - qAlpha(ideal.pixel(x, y))));
    // Three alpha levels leave room for antialiasing differences.
    EXPECT_LE(worst, 3) << "the ends are not half circles";
}

// The header card's faint shadow lies around the card, outside it: below it most of all.
TEST_F(DashboardTest, TheHeaderCardCastsItsShadowOutsideItself) {
    start({findingIn(CleanupCategory::safeCaches, "/c/cache", 5'000'000)});
    QWidget* card = visibleChild<QWidget>(dashboard.get(), "headerCard");
    ASSERT_TRUE(card);
    const QRect onDashboard(card->mapTo(dashboard.get(), QPoint()), card->size());
    const QImage shot = dashboard->grab().toImage();
    auto lightness = [&shot](int x, int y) { return shot.pixelColor(x, y).lightness(); };
    const int middleX = onDashboard.center().x();
    const int middleY = onDashboard.center().y();
    // The page colour is read 14 px below the card. The shadow must darken by more than 3 levels
    // at 2 px out below, left and right, and leave the point 12 px above untouched.
    const int page = lightness(middleX, onDashboard.bottom() + 14);  // beyond the shadow
    EXPECT_LT(lightness(middleX, onDashboard.bottom() + 2), page - 3) << "below the card";
    EXPECT_LT(lightness(onDashboard.left() - 2, middleY), page - 3) << "left of the card";
    EXPECT_LT(lightness(onDashboard.right() + 2, middleY), page - 3) << "right of the card";
    EXPECT_EQ(lightness(middleX, onDashboard.top() - 12), page) << "no shadow far above it";
}

}  // namespace
}  // namespace klarvesta::testing
