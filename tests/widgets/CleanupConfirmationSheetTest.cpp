/*
 * Drives the cleanup confirmation sheet the way the main window opens it, and checks what it shows
 * and what it reports. finding() builds a FolderItem from a path, size and kind, and SheetHarness
 * opens a sheet over a shown window, recording each (method, acknowledged) pair the sheet's
 * callback receives. The tests cover the summary line, the order of visible texts, list sizing,
 * and lazy row building for very long selections. They also cover the artifact acknowledgment
 * gate, the trash and permanent methods with Return as the default only for trash, Escape and
 * Cancel, and a restricted finding that blocks confirmation.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>
#include <optional>

#include "UserInput.h"
#include "model/CleanupConfirmation.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/sheets/SheetPresentation.h"

namespace klarvesta {
namespace {

using testing::click;
using testing::pressKey;

// The name is whatever follows the last slash. With no slash, find_last_of gives npos and npos + 1
// wraps to 0, so the name is the whole path. Each call gets a random id, so equal paths still make
// distinct items.
FolderItem finding(const std::string& path, std::int64_t size, FindingKind kind = FindingKind::cache) {
    FolderItem item;
    item.id = Uuid::random();
    item.name = path.substr(path.find_last_of('/') + 1);
    item.path = path;
    item.size = size;
    item.kind = kind;
    return item;
}

// The sheet over a window, open as the main window opens it, recording every confirmation.
struct SheetHarness {
    QWidget window;
    // Each confirmation the sheet reports, in order, as (method, whether artifacts were
    // acknowledged); an empty vector means nothing was confirmed.
    std::vector<std::pair<RemovalMethod, bool>> confirmations;
    std::unique_ptr<CleanupConfirmationSheet> sheet;

    explicit SheetHarness(std::vector<FolderItem> items) {
        // The parent window is sized and shown first, so the sheet opens over a visible window.
        window.resize(800, 600);
        window.show();
        CleanupConfirmationInput input{std::move(items), [this](RemovalMethod method, bool acknowledged) {
                                           confirmations.emplace_back(method, acknowledged);
                                       }};
        sheet = std::make_unique<CleanupConfirmationSheet>(std::move(input), &window);
        sheet->open();
        testing::settle();
    }

    // Each of these finds a child by object name and returns null when the sheet has none;
    // acknowledgment() does so when no finding needs the box.
    QPushButton* confirmButton() { return sheet->findChild<QPushButton*>("confirmButton"); }
    QCheckBox* acknowledgment() { return sheet->findChild<QCheckBox*>("artifactAcknowledgment"); }
    QLabel* note() { return sheet->findChild<QLabel*>("methodNote"); }
};

TEST(CleanupConfirmationSheet, SummaryCountsItemsAndAddsTheirSizes) {
    // Sizes are summed and shown in decimal units: 1500 + 2500 = 4000 bytes reads as 4 KB, and
    // 1,250,000,000 reads as 1.25 GB. The count is of items, so three empty items read as 3
    // item(s).
    const struct {
        std::vector<std::int64_t> sizes;
        const char* summary;
    } cases[] = {
        {{0}, "1 item(s) \u00B7 0 B estimated"},
        {{0, 0, 0}, "3 item(s) \u00B7 0 B estimated"},
        {{1500, 2500}, "2 item(s) \u00B7 4 KB estimated"},
        {{1'250'000'000}, "1 item(s) \u00B7 1.25 GB estimated"},
    };
    for (const auto& c : cases) {
        std::vector<FolderItem> items;
        // Each path ends in the running index, so every item has its own path.
        for (auto size : c.sizes) items.push_back(finding("/h/Library/Caches/x" + std::to_string(items.size()), size));
        SheetHarness harness(items);
        auto* summary = harness.sheet->findChild<QLabel*>("summary");
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->text().toStdString(), c.summary);
    }
}

TEST(CleanupConfirmationSheet, ListsFindingsThenTheWarningsOfTheRequest) {
    // The path and the name hold markup-like text. The name is then set to real tags so the test
    // can see it is shown literally.
    FolderItem markup = finding("/h/Library/Caches/<b>bold<\\b>", 20);
    markup.name = "<b>bold</b>";
    SheetHarness harness({finding("/p/app/node_modules", 10, FindingKind::dependencies), markup});
    const QStringList texts = testing::visibleTexts(harness.sheet.get());
    // Findings come first, each as name then path, followed by the warnings. The dependencies line
    // appears because one finding is of the dependencies kind, and the total is 10 + 20 = 30
    // bytes.
    const QStringList expected = {
        "Remove Selected Items?",
        "2 item(s) \u00B7 30 bytes estimated",
        "node_modules",
        "/p/app/node_modules",
        "<b>bold</b>",  // a name is text, never markup
        "/h/Library/Caches/<b>bold<\\b>",
        "Before you remove these files",
        "\u2022 Close apps, development servers, and builds using the selected files.",
        "\u2022 Dependencies must be reinstalled before these projects can run or build.",
        "Removal method",
        "You can restore files from Trash. Space is reclaimed when you empty Trash. If moving an item fails, it "
        "will be left untouched.",
    };
    EXPECT_EQ(texts, expected);
    // No distribution artifact is selected, so no acknowledgment box is built.
    EXPECT_EQ(harness.acknowledgment(), nullptr);
}

// Presented as the main window presents it, a sheet whose list, warnings and method choice are
// shorter than the list's maximum shows them all, with no room left over and nothing to scroll.
TEST(CleanupConfirmationSheet, AShortListIsAsTallAsWhatItHolds) {
    QWidget window;
    window.resize(800, 620);
    window.show();
    testing::settle();
    // Created with new and parented to the window, which owns it, as presentSheet expects.
    auto* sheet = new CleanupConfirmationSheet(
        {{finding("/p/app/build/App.xcarchive", 10, FindingKind::distributionArtifact)}, [](RemovalMethod, bool) {}}, &window);
    presentSheet(sheet);
    testing::settle();
    auto* list = sheet->findChild<QScrollArea*>("findingList");
    ASSERT_NE(list, nullptr);
    // This is the list content's height at the viewport's width. The viewport must match it
    // exactly, with a scroll range of 0, so the sheet neither pads nor scrolls.
    const int content = list->widget()->heightForWidth(list->viewport()->width());
    EXPECT_LT(content, 400);
    EXPECT_EQ(list->viewport()->height(), content);
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
}

// Thousands of selected findings: only the rows in view are built, and scrolling to the end
// of the list brings the last finding's row.
TEST(CleanupConfirmationSheet, AVeryLongSelectionBuildsOnlyTheRowsInView) {
    constexpr int kCount = 3000;
    std::vector<FolderItem> items;
    for (int i = 0; i < kCount; ++i) items.push_back(finding("/h/Library/Caches/cache-" + std::to_string(i), 4096));
    SheetHarness harness(items);
    // Labels shown whose text ends with `tail` (a finding's name, and its path).
    auto countShown = [&](const QString& tail) {
        int shown = 0;
        for (QLabel* label : harness.sheet->findChildren<QLabel*>())
            if (label->text().endsWith(tail) && label->isVisibleTo(harness.sheet.get())) ++shown;
        return shown;
    };
    auto rowsBuilt = [&] {
        int rows = 0;
        // Counts name labels that have been built, whether shown or not; paths start with a slash,
        // so they are never counted here.
        for (QLabel* label : harness.sheet->findChildren<QLabel*>()) rows += label->text().startsWith("cache-");
        return rows;
    };
    EXPECT_EQ(countShown("cache-0"), 2) << "the first finding's name and path";
    EXPECT_LT(rowsBuilt(), 100) << "rows far out of view were built";
    EXPECT_EQ(countShown("cache-2999"), 0);

    auto* list = harness.sheet->findChild<QScrollArea*>("findingList");
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->verticalScrollBar();
    // Setting the bar to its maximum is repeated until the last row shows, capped at 50 rounds so
    // a failure still ends the loop.
    for (int round = 0; round < 50 && countShown("cache-2999") == 0; ++round) {
        bar->setValue(bar->maximum());
        testing::settle();
    }
    EXPECT_EQ(countShown("cache-2999"), 2) << "the last finding's name and path";
    // Rows scrolled far out of view must be dropped, which keeps the built count under 100 at both
    // ends of a 3000-item list.
    EXPECT_EQ(countShown("cache-0"), 0) << "the first row was kept though far out of view";
    EXPECT_LT(rowsBuilt(), 100);
}

TEST(CleanupConfirmationSheet, ArtifactsNeedTheAcknowledgmentBeforeConfirming) {
    SheetHarness harness({finding("/p/app/build/App.xcarchive", 10, FindingKind::distributionArtifact)});
    QCheckBox* box = harness.acknowledgment();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "I understand these files may be needed later.");
    EXPECT_FALSE(box->isChecked());
    // With the box unticked the confirm button is disabled, and neither a click on it nor Return
    // reaches the callback.
    EXPECT_FALSE(harness.confirmButton()->isEnabled());

    click(harness.confirmButton());
    pressKey(harness.sheet.get(), Qt::Key_Return);
    EXPECT_TRUE(harness.confirmations.empty());

    click(box);
    EXPECT_TRUE(harness.confirmButton()->isEnabled());
    testing::saveShot(harness.sheet.get(), "CleanupConfirmationSheet");
    // Unticking disables the button again. The third click re-ticks the box before confirming, so
    // the pair reports acknowledged as true.
    click(box);
    EXPECT_FALSE(harness.confirmButton()->isEnabled());
    click(box);
    click(harness.confirmButton());
    ASSERT_EQ(harness.confirmations.size(), 1u);
    EXPECT_EQ(harness.confirmations[0], std::make_pair(RemovalMethod::trash, true));
    // Confirming does not close the sheet: its opener does.
    EXPECT_TRUE(harness.sheet->isVisible());
}

TEST(CleanupConfirmationSheet, WithoutArtifactsReturnConfirmsAMoveToTrash) {
    SheetHarness harness({finding("/h/Library/Caches/a", 10)});
    EXPECT_EQ(harness.confirmButton()->text(), "Move to Trash");
    // Without an artifact there is no gate, and the trash button is the default, so Return
    // confirms with acknowledged false.
    EXPECT_TRUE(harness.confirmButton()->isDefault());
    pressKey(harness.sheet.get(), Qt::Key_Return);
    ASSERT_EQ(harness.confirmations.size(), 1u);
    EXPECT_EQ(harness.confirmations[0], std::make_pair(RemovalMethod::trash, false));
}

TEST(CleanupConfirmationSheet, PermanentDeletionIsRedAndNeedsAClick) {
    SheetHarness harness({finding("/h/Library/Caches/a", 10)});
    // Captured before switching methods, so the return to trash can be checked against the
    // original colour.
    const QColor trashNoteColour = harness.note()->palette().color(QPalette::WindowText);

    click(harness.sheet->findChild<QRadioButton*>("permanentOption"));
    EXPECT_EQ(harness.sheet->method(), RemovalMethod::permanent);
    EXPECT_EQ(harness.note()->text(), "Files are removed immediately. This cannot be undone.");
    EXPECT_EQ(harness.note()->palette().color(QPalette::WindowText), QColor(0xFF, 0x3B, 0x30));
    EXPECT_EQ(harness.confirmButton()->text(), "Delete Permanently");
    // The permanent button is not the default, so Return does nothing; only an explicit click
    // confirms.
    EXPECT_FALSE(harness.confirmButton()->isDefault());
    pressKey(harness.sheet.get(), Qt::Key_Return);
    EXPECT_TRUE(harness.confirmations.empty());
    testing::saveShot(harness.sheet.get(), "CleanupConfirmationSheet-permanent");

    click(harness.confirmButton());
    ASSERT_EQ(harness.confirmations.size(), 1u);
    EXPECT_EQ(harness.confirmations[0].first, RemovalMethod::permanent);

    // Switching back restores the trash label, the note's colour, and Return as the default.
    click(harness.sheet->findChild<QRadioButton*>("trashOption"));
    EXPECT_EQ(harness.confirmButton()->text(), "Move to Trash");
    EXPECT_EQ(harness.note()->palette().color(QPalette::WindowText), trashNoteColour);
    pressKey(harness.sheet.get(), Qt::Key_Return);
    ASSERT_EQ(harness.confirmations.size(), 2u);
    EXPECT_EQ(harness.confirmations[1].first, RemovalMethod::trash);
}

TEST(CleanupConfirmationSheet, EscapeAndCancelCloseWithoutConfirming) {
    // Both ways of closing run on a fresh sheet, and each must hide it with a Rejected result and
    // no confirmation.
    for (bool useEscape : {true, false}) {
        SheetHarness harness({finding("/h/Library/Caches/a", 10)});
        ASSERT_TRUE(harness.sheet->isVisible());
        EXPECT_EQ(harness.sheet->windowModality(), Qt::WindowModal);
        if (useEscape)
            pressKey(harness.sheet.get(), Qt::Key_Escape);
        else
            click(testing::findByText<QPushButton>(harness.sheet.get(), "Cancel"));
        EXPECT_FALSE(harness.sheet->isVisible()) << useEscape;
        EXPECT_EQ(harness.sheet->result(), QDialog::Rejected);
        EXPECT_TRUE(harness.confirmations.empty());
    }
}

TEST(CleanupConfirmationSheet, ARestrictedFindingCanNeverBeConfirmed) {
    // A removalRestriction on one finding blocks confirmation for the whole selection, even with
    // the artifact box ticked.
    FolderItem restricted = finding("/h/Library/Caches/mixed", 10, FindingKind::adobeCache);
    restricted.removalRestriction = "Mixed contents";
    SheetHarness harness({restricted, finding("/p/app/App.ipa", 5, FindingKind::distributionArtifact)});
    click(harness.acknowledgment());
    EXPECT_TRUE(harness.sheet->acknowledgedArtifacts());
    EXPECT_FALSE(harness.confirmButton()->isEnabled());
    // Return and a direct call to confirm() both try to get past the disabled button, and neither
    // reaches the callback.
    pressKey(harness.sheet.get(), Qt::Key_Return);
    harness.sheet->confirm();
    EXPECT_TRUE(harness.confirmations.empty());
}

}  // namespace
}  // namespace klarvesta
