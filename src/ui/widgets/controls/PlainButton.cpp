#include "ui/widgets/controls/PlainButton.h"

#include <QPainter>

#include "ui/widgets/focusorder/FocusRing.h"

namespace klarvesta::style {

namespace {
constexpr double kFocusRingRadius = 6;
}

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }

// No bezel; the focus ring is the only thing the button draws of its own.
void PlainButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFocusRing(painter, this, rect(), kFocusRingRadius);
}

}  // namespace klarvesta::style
