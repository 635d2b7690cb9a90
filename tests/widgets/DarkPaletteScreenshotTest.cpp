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

#include "FilledWindow.h"
#include "Shots.h"
#include "ui/widgets/Contrast.h"
#include "ui/widgets/FolderRow.h"

namespace klarvesta::testing {
namespace {

using style::contrastRatio;

// A dark palette after the colours of the Breeze Dark scheme.
QPalette breezeDark() {
    QPalette palette(QColor(41, 44, 48), QColor(32, 35, 38));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, QColor(20, 22, 24));
        palette.setColor(group, QPalette::AlternateBase, QColor(29, 31, 34));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, QColor(252, 252, 252));
        palette.setColor(group, QPalette::Highlight, QColor(61, 174, 233));
        palette.setColor(group, QPalette::HighlightedText, QColor(255, 255, 255));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(18, 20, 22));
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(37, 40, 43));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(100, 104, 108));
    return palette;
}

// The application palette for the life of the object.
class ApplicationPalette {
public:
    explicit ApplicationPalette(const QPalette& palette) { QApplication::setPalette(palette); }
    ~ApplicationPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_ = QApplication::palette();
};

QRect rectIn(const QWidget* widget, const QWidget* window) { return {widget->mapTo(window, QPoint()), widget->size()}; }

// The least, over the four directions from the middle of `box` to its edges, of the strongest
// contrast met on the way against `backdrop`: 3 or more means an outline that closes all round.
double outlineContrast(const QImage& shot, const QRect& box, const QColor& backdrop) {
    const QPoint centre = box.center();
    double least = 21;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        double strongest = 1;
        for (QPoint at = centre; box.contains(at); at += step)
            strongest = std::max(strongest, contrastRatio(shot.pixelColor(at), backdrop));
        least = std::min(least, strongest);
    }
    return least;
}

FolderRow* rowOf(MainWindow& window, const std::string& name) {
    for (auto* row : window.findChildren<FolderRow*>())
        if (row->item().name == name && row->isVisible()) return row;
    return nullptr;
}

void saveShot(QWidget& window, const QString& name) {
    ASSERT_TRUE(QDir().mkpath(shotsFolder()));
    EXPECT_TRUE(window.grab().save(shotsFolder() + "/" + name + ".png"));
}

// Opens `filled` and scrolls it so that the safe-cache section shows.
void openAtTheCaches(FilledWindow& filled) {
    filled.open(QSize(1000, 900));
    auto* section = filled.window->findChild<QWidget*>("section_safeCaches");
    ASSERT_TRUE(section);
    filled.scrollArea()->ensureWidgetVisible(section, 0, 0);
    serveAllPosted();
}

TEST(PaletteScreenshot, CheckBoxesStandOutFromTheirRowsAndHeaders) {
    const struct {
        const char* name;
        QPalette palette;
    } cases[] = {{"light", QApplication::style()->standardPalette()}, {"dark", breezeDark()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ApplicationPalette applied(c.palette);
        FilledWindow filled;
        openAtTheCaches(filled);
        MainWindow& window = *filled.window;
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
            const QColor backdrop = shot.pixelColor(place.left() - 2, place.center().y());
            EXPECT_GE(outlineContrast(shot, place, backdrop), style::kControlContrast) << box.what;
        }
        saveShot(window, QString("mainwindow-%1").arg(c.name));
    }
}

TEST(PaletteScreenshot, TheDisabledCleanButtonLooksDisabledUnderADarkPalette) {
    const ApplicationPalette applied(breezeDark());
    FilledWindow filled;
    openAtTheCaches(filled);
    filled.harness.view->deselectAll();
    serveAllPosted();
    auto* clean = filled.window->findChild<QPushButton*>("cleanButton");
    ASSERT_TRUE(clean);
    ASSERT_EQ(clean->text(), "Clean Selected (0 B)");
    ASSERT_FALSE(clean->isEnabled());
    const QImage shot = clean->grab().toImage();

    int green = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.hue() >= 90 && pixel.hue() <= 160 && pixel.saturationF() > 0.3 && pixel.valueF() > 0.2) ++green;
        }
    EXPECT_EQ(green, 0) << "the disabled button is drawn green, like an enabled one";
    // The label against the bezel beside it, left of the symbol.
    const QColor bezel = shot.pixelColor(shot.width() / 8, shot.height() / 2);
    double label = 1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = shot.width() / 4; x < shot.width() * 3 / 4; ++x)
            label = std::max(label, contrastRatio(shot.pixelColor(x, y), bezel));
    EXPECT_GE(label, style::kControlContrast) << "the label is not legible";
    saveShot(*filled.window, "mainwindow-dark-nothing-selected");
}

}  // namespace
}  // namespace klarvesta::testing
