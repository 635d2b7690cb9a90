#pragma once
// Reading what a widget draws.
#include <QColor>
#include <QImage>
#include <QWidget>

namespace klarvesta::testing {

// Pixels of `widget` in a strong colour (a link's blue, the named greens, oranges and reds), as
// opposed to greys.
inline int colouredPixels(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 128 && pixel.hsvSaturation() > 90 && pixel.value() > 90) ++count;
        }
    return count;
}

}  // namespace klarvesta::testing
