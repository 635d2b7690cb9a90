// Check boxes, radio buttons and the confirmation sheet's confirm button under a light and a
// dark palette, measured on screenshots: every indicator's outline stands out from the
// background it sits on (3:1), and the enabled confirm button is easier to read than the
// disabled one and filled differently. Also the sheet of 24 findings in an 800 × 620 window,
// whose list takes its full height, saved in both palettes for review.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QScrollArea>
#include <memory>

#include "AnalyticsTestSupport.h"
#include "DarkPalette.h"
#include "PresentedSheet.h"
#include "Shots.h"
#include "ui/widgets/panels/AnalyticsSettingsView.h"
#include "ui/widgets/sheets/AudioWorkstationsView.h"

namespace klarvesta::testing {
namespace {

using style::contrastRatio;

// The indicator's outline against the background just left of it, on a screenshot of `root`.
double indicatorContrast(QAbstractButton* button, QWidget* root) {
    const QImage shot = root->grab().toImage();
    const QRect box = indicatorIn(button, root);
    // Samples the pixel two pixels left of the indicator box at its vertical middle, on a grab of
    // the whole `root`, so it reads what the parent paints beside the control; e.g. a box at x 10
    // to 25, y 40 to 55 reads the pixel at (8, 47).
    const QColor backdrop = shot.pixelColor(box.left() - 2, box.center().y());
    return outlineContrast(shot, box, backdrop);
}

TEST(SheetControlsPalette, EveryCheckBoxAndRadioButtonOutlineStandsOutFromItsBackground) {
    // The palette stays applied for the rest of each iteration's body, so every widget built below
    // is shown and grabbed under that scheme.
    for (const Scheme& scheme : schemes()) {
        SCOPED_TRACE(scheme.name);
        const ApplicationPalette applied(scheme.palette);

        // A single distribution artifact is what gives the sheet its acknowledgment check box.
        PresentedSheet presented({findingOfKind("/p/app/build/App.xcarchive", FindingKind::distributionArtifact)},
                                 QSize(800, 620));
        CleanupConfirmationSheet* sheet = presented.sheet;
        auto* acknowledgment = sheet->findChild<QCheckBox*>("artifactAcknowledgment");
        auto* trash = sheet->findChild<QRadioButton*>("trashOption");
        auto* permanent = sheet->findChild<QRadioButton*>("permanentOption");
        ASSERT_TRUE(acknowledgment && trash && permanent);
        // Measured unticked first; the two radio buttons cover both the chosen and the unchosen
        // method.
        EXPECT_GE(indicatorContrast(acknowledgment, sheet), style::kControlContrast) << "unticked acknowledgment";
        EXPECT_GE(indicatorContrast(trash, sheet), style::kControlContrast) << "chosen method";
        EXPECT_GE(indicatorContrast(permanent, sheet), style::kControlContrast) << "other method";
        // Ticking redraws the indicator, so its outline is measured again in the ticked state.
        click(acknowledgment);
        EXPECT_GE(indicatorContrast(acknowledgment, sheet), style::kControlContrast) << "ticked acknowledgment";
        // The folder is made before saving, since saving into a missing folder fails; the scheme's
        // name in the file name keeps the light and dark shots apart.
        ASSERT_TRUE(QDir().mkpath(shotsFolder()));
        sheet->grab().save(shotsFolder() + QString("/CleanupConfirmationSheet-controls-%1.png").arg(scheme.name));

        // A fresh harness with no findings set; only the first of the audio applications' check
        // boxes is measured.
        Harness harness;
        harness.create();
        AudioWorkstationsView workstations(*harness.view);
        workstations.resize(700, 200);
        workstations.show();
        settle();
        const QList<QCheckBox*> boxes = workstations.findChildren<QCheckBox*>();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_GE(indicatorContrast(boxes.front(), &workstations), style::kControlContrast) << "audio application";

        AnalyticsHarness analytics;
        AnalyticsSettingsView settings(analytics.launch());
        settings.show();
        settle();
        auto* share = settings.findChild<QCheckBox*>("shareToggle");
        // The toggle must be enabled, so the contrast measured is that of the enabled look.
        ASSERT_TRUE(share && share->isEnabled());
        EXPECT_GE(indicatorContrast(share, &settings), style::kControlContrast) << "analytics toggle";
    }
}

// What `lookOf` reads off one grab of a button.
struct ButtonLook {
    QColor bezel;
    double label;  // the label's contrast against the bezel
};

// The bezel beside the label, and the label's contrast against it.
ButtonLook lookOf(QWidget* button) {
    const QImage shot = button->grab().toImage();
    // The bezel is taken 8 pixels in from the left at mid height, clear of the centred label.
    const QColor bezel = shot.pixelColor(8, shot.height() / 2);
    // The label is looked for in the middle half of the width; e.g. a button 120 × 32 reads the
    // bezel at (8, 16) and the label in the rectangle at x 30, width 60, full height.
    return {bezel, strongestContrast(shot, QRect(shot.width() / 4, 0, shot.width() / 2, shot.height()), bezel)};
}

TEST(SheetControlsPalette, TheEnabledConfirmButtonIsLegibleAndUnlikeTheDisabledOne) {
    // Each scheme is tried with both removal methods, since the confirm button may look different
    // for trash and for permanent removal.
    for (const Scheme& scheme : schemes())
        for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
            SCOPED_TRACE(std::string(scheme.name) + (method == RemovalMethod::trash ? " trash" : " permanent"));
            const ApplicationPalette applied(scheme.palette);
            PresentedSheet presented({findingOfKind("/p/app/build/App.xcarchive", FindingKind::distributionArtifact)},
                                     QSize(800, 620));
            presented.sheet->setMethod(method);
            auto* confirm = presented.sheet->findChild<QPushButton*>("confirmButton");
            // An unacknowledged artifact keeps the confirm button disabled, so the disabled look
            // is taken first.
            ASSERT_FALSE(confirm->isEnabled());
            const ButtonLook disabled = lookOf(confirm);
            presented.sheet->setAcknowledgedArtifacts(true);
            ASSERT_TRUE(confirm->isEnabled());
            const ButtonLook enabled = lookOf(confirm);

            EXPECT_GE(enabled.label, style::kTextContrast) << "the enabled label is hard to read";
            EXPECT_GT(enabled.label, disabled.label) << "the disabled label reads better than the enabled one";
            EXPECT_GE(disabled.label, style::kControlContrast) << "the disabled label is not legible";
            // The fills must differ by at least 1.5:1, not only the labels.
            EXPECT_GE(contrastRatio(enabled.bezel, disabled.bezel), 1.5)
                << "enabled " << enabled.bezel.name().toStdString() << ", disabled " << disabled.bezel.name().toStdString();
        }
}

TEST(SheetControlsPalette, TwentyFourFindingsInTheSmallestWindowFillTheListToItsMaximum) {
    std::vector<FolderItem> items;
    // Twenty-four caches with distinct paths, more than the list can show within its maximum.
    for (int i = 0; i < 24; ++i)
        items.push_back(findingOfKind("/Users/me/Library/Caches/com.example.app-" + std::to_string(i), FindingKind::cache));
    for (const Scheme& scheme : schemes()) {
        SCOPED_TRACE(scheme.name);
        const ApplicationPalette applied(scheme.palette);
        PresentedSheet presented(items, QSize(800, 620));
        auto* list = presented.sheet->findChild<QScrollArea*>("findingList");
        ASSERT_NE(list, nullptr);
        // 400 is the list's maximum height: the 800 × 620 window leaves room for all of it.
        EXPECT_EQ(list->height(), 400);
        EXPECT_LE(presented.sheet->frameGeometry().height(), presented.window.frameGeometry().height());
        auto* cancel = presented.sheet->findChild<QPushButton*>("cancelButton");
        // The cancel button's rectangle, mapped into the sheet's coordinates, must lie wholly
        // inside the sheet, so it is not cut off.
        EXPECT_TRUE(presented.sheet->rect().contains(QRect(cancel->mapTo(presented.sheet, QPoint()), cancel->size())));
        ASSERT_TRUE(QDir().mkpath(shotsFolder()));
        presented.sheet->grab().save(shotsFolder() + QString("/CleanupConfirmationSheet-24-800x620-%1.png").arg(scheme.name));
    }
}

}  // namespace
}  // namespace klarvesta::testing
