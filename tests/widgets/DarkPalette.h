#pragma once
// Colour schemes for the palette tests, and what they measure on a screenshot: whether a
// control's outline closes all round against what lies around it, and how legible a label is.
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "ui/widgets/style/Contrast.h"

namespace klarvesta::testing {

// A dark palette after the colours of the Breeze Dark scheme.
inline QPalette breezeDark() {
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

// A colour scheme the palette tests run under.
struct Scheme {
    const char* name;
    QPalette palette;
};

// The platform style's light palette and a dark one.
inline std::vector<Scheme> schemes() {
    return {{"light", QApplication::style()->standardPalette()}, {"dark", breezeDark()}};
}

// The application palette for the life of the object.
class ApplicationPalette {
public:
    explicit ApplicationPalette(const QPalette& palette) { QApplication::setPalette(palette); }
    ~ApplicationPalette() { QApplication::setPalette(saved_); }
    ApplicationPalette(const ApplicationPalette&) = delete;
    ApplicationPalette& operator=(const ApplicationPalette&) = delete;

private:
    QPalette saved_ = QApplication::palette();
};

// The least, over the four directions from the middle of `box` to its edges, of the strongest
// contrast met on the way against `backdrop`: 3 or more means an outline that closes all round.
inline double outlineContrast(const QImage& shot, const QRect& box, const QColor& backdrop) {
    const QPoint centre = box.center();
    double least = 21;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        double strongest = 1;
        for (QPoint at = centre; box.contains(at); at += step)
            strongest = std::max(strongest, style::contrastRatio(shot.pixelColor(at), backdrop));
        least = std::min(least, strongest);
    }
    return least;
}

// The strongest contrast against `fill` of any pixel in `area` of `shot`: a label's, when the
// area holds the label on that fill.
inline double strongestContrast(const QImage& shot, const QRect& area, const QColor& fill) {
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, style::contrastRatio(shot.pixelColor(x, y), fill));
    return strongest;
}

}  // namespace klarvesta::testing
