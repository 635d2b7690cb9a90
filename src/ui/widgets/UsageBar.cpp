/*
 * Paints the usage bar as three rounded rectangles, in order: a faint full-width track, then the
 * blue used segment from the left edge, then the green selected segment starting where the blue
 * one ends. The segment widths come from the stored fractions and the current width.
 */
#include "ui/widgets/UsageBar.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/Style.h"

namespace klarvesta {
namespace {

using style::NamedColor;

constexpr double kBarRadius = 6;

void fillRounded(QPainter& painter, const QRectF& rect, const QColor& color) {
    // A zero or negative width draws nothing, so an empty segment leaves no rounded sliver.
    if (rect.width() <= 0) return;
    QPainterPath path;
    path.addRoundedRect(rect, kBarRadius, kBarRadius);
    painter.fillPath(path, color);
}

}  // namespace

UsageBar::UsageBar(QWidget* parent) : QWidget(parent) {
    setObjectName("usageBar");
    setFixedHeight(12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::setFractions(UsageBarFractions fractions) {
    fractions_ = fractions;
    update();
}

void UsageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    fillRounded(painter, QRectF(0, 0, w, h), style::withOpacity(style::secondaryText(), 0.2));
    const double blue = usedSegmentWidth(fractions_, w);
    fillRounded(painter, QRectF(0, 0, blue, h), style::color(NamedColor::blue));
    fillRounded(painter, QRectF(blue, 0, selectedSegmentWidth(fractions_, w), h), style::color(NamedColor::green));
}

}  // namespace klarvesta
