/*
 * Draws a check box with no label as a 14-pixel box centred in a square widget, leaving room for
 * the focus ring on every side. The drawn box, the size hint and the click area are all derived
 * from that one side.
 */
#include "ui/widgets/controls/CheckBox.h"

#include <QPainter>

#include "ui/widgets/focusorder/FocusRing.h"
#include "ui/widgets/style/Indicators.h"

namespace klarvesta::style {

namespace {

constexpr int kBoxSide = 14;

}  // namespace

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

QSize CheckBox::sizeHint() const { return {kBoxSide + 2 * kFocusRingRoom, kBoxSide + 2 * kFocusRingRoom}; }

QSize CheckBox::minimumSizeHint() const { return sizeHint(); }

QRectF CheckBox::boxRect() const {
    // Integer division centres the box, and an odd leftover goes to the right and bottom: a width
    // of 21 puts the box at x 3, leaving 4 on the right.
    return {QPointF((width() - kBoxSide) / 2, (height() - kBoxSide) / 2), QSizeF(kBoxSide, kBoxSide)};
}

bool CheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    paintCheckBoxIndicator(painter, box, checkState(), indicatorColors(palette(), isEnabled(), checkState() != Qt::Unchecked));
    paintFocusRingAround(painter, this, box, kCheckBoxRadius);
}

}  // namespace klarvesta::style
