/*
 * Paints the keyboard focus ring as a rounded outline in the highlight colour. It shows only while
 * the widget has focus and its window marks a focus change made by keyboard.
 */
#include "ui/widgets/FocusRing.h"

#include <QPalette>

namespace klarvesta::style {

bool showsFocusRing(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& rect, double radius) {
    if (!showsFocusRing(widget)) return;
    const double half = kFocusRingWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(widget->palette().color(QPalette::Active, QPalette::Highlight), kFocusRingWidth));
    // The rectangle is inset by half the pen width, so the whole stroke stays inside rect.
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    painter.restore();
}

}  // namespace klarvesta::style
