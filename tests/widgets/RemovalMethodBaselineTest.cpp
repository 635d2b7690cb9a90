// The title "Removal method" and the text of its first option stand on one baseline, measured on
// the rendered sheet: neither text has a descender, so the lowest row of each one's ink is its
// baseline.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>

#include "DarkPalette.h"
#include "PresentedSheet.h"

namespace klarvesta::testing {
namespace {

// The lowest row of `area` in `shot` holding a pixel that stands out from `background` as text
// does; -1 when there is none.
int lowestInkRow(const QImage& shot, const QRect& area, const QColor& background) {
    for (int y = area.bottom(); y >= area.top(); --y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (style::contrastRatio(shot.pixelColor(x, y), background) >= 3) return y;
    return -1;
}

QRect rectIn(const QWidget* widget, const QWidget* root) { return {widget->mapTo(root, QPoint()), widget->size()}; }

TEST(RemovalMethodBaseline, TheTitleSitsOnTheBaselineOfItsFirstOption) {
    for (const Scheme& scheme : schemes()) {
        SCOPED_TRACE(scheme.name);
        const ApplicationPalette applied(scheme.palette);
        PresentedSheet presented({findingOfKind("/p/app/build/App.xcarchive", FindingKind::distributionArtifact)}, QSize(800, 620));
        CleanupConfirmationSheet* sheet = presented.sheet;
        auto* option = sheet->findChild<QRadioButton*>("trashOption");
        ASSERT_NE(option, nullptr);
        QLabel* title = nullptr;
        for (QLabel* label : sheet->findChildren<QLabel*>())
            if (label->text() == "Removal method") title = label;
        ASSERT_NE(title, nullptr);

        // As a keyboard user sees it: the sheet active, the chosen method reached by Tab.
        QApplication::setActiveWindow(sheet);
        for (int press = 0; press < 40 && !option->hasFocus(); ++press) {
            userKey(Qt::Key_Tab);
            settle();
        }
        ASSERT_TRUE(option->hasFocus());
        const QImage shot = sheet->grab().toImage();
        const QRect titleArea = rectIn(title, sheet);
        const QColor background = shot.pixelColor(titleArea.right(), titleArea.top());
        // The option's text only: right of its circle.
        QStyleOptionButton layout;
        layout.initFrom(option);
        const QRect text = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &layout, option);
        const int titleBaseline = lowestInkRow(shot, titleArea, background);
        const int optionBaseline = lowestInkRow(shot, text.translated(option->mapTo(sheet, QPoint())), background);
        ASSERT_GE(titleBaseline, 0);
        ASSERT_GE(optionBaseline, 0);
        EXPECT_EQ(titleBaseline, optionBaseline);
    }
}

}  // namespace
}  // namespace klarvesta::testing
