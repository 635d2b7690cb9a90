// The main window under a light and a dark system palette, measured on its screenshot: the
// finding and category check boxes stand out from the rows and headers they sit on with the
// contrast a control needs (3:1), and the disabled clean button looks disabled, not green, with
// a legible label.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QStyle>

#include "DarkPalette.h"
#include "FilledWindow.h"
#include "Shots.h"
#include "ui/widgets/style/Contrast.h"
#include "ui/widgets/dashboard/FolderRow.h"

namespace klarvesta::testing {
namespace {

using style::contrastRatio;

// The widget's rectangle in the window's coordinates: its top-left corner mapped into the window,
// with the widget's own size, so it can index a screenshot of the whole window.
QRect rectIn(const QWidget* widget, const QWidget* window) { return {widget->mapTo(window, QPoint()), widget->size()}; }

// Skips hidden rows; the first visible row with that item name wins, and nullptr means none.
FolderRow* rowOf(MainWindow& window, const std::string& name) {
    for (auto* row : window.findChildren<FolderRow*>())
        if (row->item().name == name && row->isVisible()) return row;
    return nullptr;
}

// An ASSERT inside a void helper returns from the helper only, so a missing folder skips the save
// but not the rest of the test.
void saveShot(QWidget& window, const QString& name) {
    ASSERT_TRUE(QDir().mkpath(shotsFolder()));
    EXPECT_TRUE(window.grab().save(shotsFolder() + "/" + name + ".png"));
}

// Opens `filled` and scrolls it so that the safe-cache section shows.
void openAtTheCaches(FilledWindow& filled) {
    filled.open(QSize(1000, 900));
    auto* section = filled.window->findChild<QWidget*>("section_safeCaches");
    ASSERT_TRUE(section);
    // Zero margins let the section sit right at the viewport's edge rather than being centred with
    // padding.
    filled.scrollArea()->ensureWidgetVisible(section, 0, 0);
    // Lets the events the scroll posted run before any screenshot is taken.
    serveAllPosted();
}

// Each scheme gets its own window, built after its palette is applied, so nothing drawn under the
// previous scheme carries over.
TEST(PaletteScreenshot, CheckBoxesStandOutFromTheirRowsAndHeaders) {
    const struct {
        const char* name;
        QPalette palette;
    } cases[] = {{"light", QApplication::style()->standardPalette()}, {"dark", breezeDark()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before `filled`, so it is destroyed after it: the window goes away before the
        // saved palette comes back.
        const ApplicationPalette applied(c.palette);
        FilledWindow filled;
        openAtTheCaches(filled);
        MainWindow& window = *filled.window;
        // One screenshot serves all three boxes.
        const QImage shot = window.grab().toImage();
        FolderRow* unselected = rowOf(window, "Browser cache");
        FolderRow* selected = rowOf(window, "node_modules");
        ASSERT_TRUE(unselected && selected);
        auto* section = window.findChild<QWidget*>("section_safeCaches");
        const struct {
            const char* what;
            QWidget* widget;
        } boxes[] = {
            {"unticked finding", unselected->findChild<QCheckBox*>("selectCheckbox")},
            {"ticked finding", selected->findChild<QCheckBox*>("selectCheckbox")},
            {"category", section->findChild<QCheckBox*>("categoryCheckbox")},
        };
        for (const auto& box : boxes) {
            ASSERT_TRUE(box.widget && box.widget->isVisible()) << box.what;
            const QRect place = rectIn(box.widget, &window);
            // The backdrop is the pixel 2 px left of the box at its vertical middle, outside the
            // box on its row or header; for a box spanning x 40..55, y 100..115 that is (38, 107).
            const QColor backdrop = shot.pixelColor(place.left() - 2, place.center().y());
            // Since outlineContrast keeps the weakest of the four directions, a box with one side
            // that blends into the backdrop fails even if the other three stand out.
            EXPECT_GE(outlineContrast(shot, place, backdrop), style::kControlContrast) << box.what;
        }
        saveShot(window, QString("mainwindow-%1").arg(c.name));
    }
}

// The button is emptied through the model and checked by pixels, not by its enabled flag alone.
TEST(PaletteScreenshot, TheDisabledCleanButtonLooksDisabledUnderADarkPalette) {
    const ApplicationPalette applied(breezeDark());
    FilledWindow filled;
    openAtTheCaches(filled);
    // Deselect, then serve the posted events, so the button's text and enabled state have caught
    // up before they are read.
    filled.harness.view->deselectAll();
    serveAllPosted();
    auto* clean = filled.window->findChild<QPushButton*>("cleanButton");
    ASSERT_TRUE(clean);
    // The text pins the state under test: nothing selected, 0 B.
    ASSERT_EQ(clean->text(), "Clean Selected (0 B)");
    ASSERT_FALSE(clean->isEnabled());
    const QImage shot = clean->grab().toImage();

    // Counts green-looking pixels: hue 90..160, saturation above 0.3, value above 0.2. Greys
    // report hue -1 and so never count.
    int green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.hue() >= 90 && pixel.hue() <= 160 && pixel.saturationF() > 0.3 && pixel.valueF() > 0.2) ++green;
        }
    EXPECT_EQ(green, 0) << "the disabled button is drawn green, like an enabled one";
    // The label against the bezel beside it, left of the symbol.
    const QColor bezel = shot.pixelColor(shot.width() / 8, shot.height() / 2);
    // Only the middle half of the width is searched: x from w/4 to 3w/4, so 50..149 for a 200 px
    // button.
    const double label = strongestContrast(shot, QRect(shot.width() / 4, 0, shot.width() / 2, shot.height()), bezel);
    EXPECT_GE(label, style::kControlContrast) << "the label is not legible";
    // The whole window is saved, not just the button.
    saveShot(*filled.window, "mainwindow-dark-nothing-selected");
}

}  // namespace
}  // namespace klarvesta::testing
