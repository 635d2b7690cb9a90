/*
 * Tests what a finding's row offers for each kind of finding. It covers a disabled checkbox with
 * reveal and exclude for a restricted finding, badges for a finding that needs root, optional
 * lines and an aerial preview sheet, and a plug-in host note that depends on the chosen hosts.
 * RowUnderTest records the selection and exclude callbacks. RevealRecorder swaps the shared reveal
 * action for the length of a test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QWindow>

#include "WidgetFixtures.h"
#include "ui/widgets/sheets/AerialVideoPreview.h"
#include "ui/widgets/desktop/DesktopActions.h"
#include "ui/widgets/dashboard/FolderRow.h"

namespace klarvesta::testing {
namespace {

// A row with recorders behind its selection and exclude actions.
struct RowUnderTest {
    explicit RowUnderTest(const FolderItem& item, std::set<AudioWorkstation> hosts = {})
        : row(item, [this](bool value) { selections.push_back(value); }, [this] { ++excludes; }, std::move(hosts)) {}

    QCheckBox* checkbox() { return row.findChild<QCheckBox*>("selectCheckbox"); }
    QAbstractButton* button(const char* name) { return visibleChild<QAbstractButton>(&row, name); }

    std::vector<bool> selections;
    int excludes = 0;
    FolderRow row;
};

// Records revealed paths instead of asking the file manager.
struct RevealRecorder {
    // Saves the current reveal action before replacing it, and the destructor puts it back, so
    // later tests see the original.
    RevealRecorder() : saved(desktopActions().reveal) {
        desktopActions().reveal = [this](const std::string& path) { revealed.push_back(path); };
    }
    ~RevealRecorder() { desktopActions().reveal = saved; }
    std::function<void(const std::string&)> saved;
    std::vector<std::string> revealed;
};

TEST(FolderRow, RestrictedFindingCannotBeSelectedButCanBeRevealedAndExcluded) {
    RevealRecorder recorder;
    // Selectable set to false plus a reason makes the finding restricted.
    RowUnderTest row(finding("/home/u/Library/Caches/locked", 500, false, "Referenced by the current wallpaper"));
    row.row.show();
    ASSERT_TRUE(row.checkbox());
    EXPECT_FALSE(row.checkbox()->isEnabled());
    // A click on the disabled checkbox must not reach the selection callback.
    userClick(row.checkbox());
    EXPECT_TRUE(row.selections.empty());
    EXPECT_EQ(labelText(&row.row, "restrictionLabel"), "Referenced by the current wallpaper");

    userClick(row.button("revealButton"));
    EXPECT_EQ(recorder.revealed, std::vector<std::string>{"/home/u/Library/Caches/locked"});
    // Exclude is an action found by its object name. It is triggered directly instead of through a
    // menu.
    auto* exclude = row.row.findChild<QAction*>("excludeAction");
    ASSERT_TRUE(exclude);
    EXPECT_EQ(exclude->text(), "Exclude from Future Scans");
    exclude->trigger();
    EXPECT_EQ(row.excludes, 1);
}

TEST(FolderRow, SudoBadgeLeavesCheckboxEnabledAndClickSelects) {
    // A size of 0 bytes must still show as "0 B".
    FolderItem item = finding("/Library/Caches/shared", 0);
    item.requiresSudo = true;
    item.safetyTier = SafetyTier::developer;
    RowUnderTest row(item);
    row.row.show();
    EXPECT_EQ(labelText(&row.row, "sudoBadge"), "Root / Sudo");
    EXPECT_EQ(labelText(&row.row, "tierBadge"), "Regenerable / Review");
    EXPECT_EQ(labelText(&row.row, "sizeLabel"), "0 B");
    // Needing root adds a badge but, unlike a restriction, leaves the finding selectable.
    ASSERT_TRUE(row.checkbox()->isEnabled());
    userClick(row.checkbox());
    EXPECT_EQ(row.selections, std::vector<bool>{true});
}

TEST(FolderRow, OptionalLinesAndPreviewFollowTheFinding) {
    FolderItem plain = finding("/x/plain", 2048);
    RowUnderTest plainRow(plain);
    plainRow.row.show();
    // visibleChild returns null for a line that is hidden or absent, so a plain finding shows none
    // of the optional parts.
    EXPECT_EQ(visibleChild<QLabel>(&plainRow.row, "subtitleLabel"), nullptr);
    EXPECT_EQ(visibleChild<QLabel>(&plainRow.row, "pluginLine"), nullptr);
    EXPECT_EQ(visibleChild<QWidget>(&plainRow.row, "restriction"), nullptr);
    EXPECT_EQ(plainRow.button("previewButton"), nullptr);
    EXPECT_NE(plainRow.button("revealButton"), nullptr);
    EXPECT_EQ(labelText(&plainRow.row, "tierBadge"), "Recognized Cache");

    FolderItem aerial = findingIn(CleanupCategory::aerialWallpapers, "/x/aerial.mov", 10);
    aerial.subtitle = "Downloaded aerial video";
    RowUnderTest aerialRow(aerial);
    aerialRow.row.show();
    // A sheet opens over a window that is on screen.
    ASSERT_TRUE(serveEventsUntil([&] { return aerialRow.row.windowHandle()->isExposed(); }));
    EXPECT_EQ(labelText(&aerialRow.row, "subtitleLabel"), "Downloaded aerial video");
    ASSERT_NE(aerialRow.button("previewButton"), nullptr);
    userClick(aerialRow.button("previewButton"));
    // The row reports an open preview until the sheet is dismissed.
    EXPECT_TRUE(aerialRow.row.showingAerialPreview());
    auto* sheet = aerialRow.row.findChild<AerialVideoPreview*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->item().path, "/x/aerial.mov");
    // Rejecting the sheet must clear the row's preview state.
    sheet->reject();
    EXPECT_FALSE(aerialRow.row.showingAerialPreview());
}

TEST(FolderRow, PluginRowShowsInstallationLineAndHostNoteForTheChosenHosts) {
    const FolderItem item = pluginFinding("/Library/Audio/Plug-Ins/VST3/Synth.vst3", 100,
                                          plugin("Synth", "Acme", AudioPluginFormat::vst3, "k"));
    RowUnderTest none(item, {});
    RowUnderTest logic(item, {AudioWorkstation::logic});
    none.row.show();
    logic.row.show();
    // The parts of the plug-in line are joined by a middle dot (U+00B7).
    EXPECT_EQ(labelText(&none.row, "pluginLine"), QString::fromUtf8("VST3 \u00B7 Version 1.2 \u00B7 User installation"));
    EXPECT_EQ(labelText(&none.row, "hostNote").toStdString(), item.audioPlugin->workstationNote({}));
    EXPECT_EQ(labelText(&logic.row, "hostNote").toStdString(),
              item.audioPlugin->workstationNote({AudioWorkstation::logic}));
    // Confirms that choosing a host changes the note, so the two expectations above are not met by
    // the same text.
    EXPECT_NE(labelText(&none.row, "hostNote"), labelText(&logic.row, "hostNote"));
}

}  // namespace
}  // namespace klarvesta::testing
