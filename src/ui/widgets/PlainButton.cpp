/*
 * A clickable button with a pointing-hand cursor that paints nothing of its own.
 */
#include "ui/widgets/PlainButton.h"

namespace klarvesta::style {

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }

void PlainButton::paintEvent(QPaintEvent*) {}

}  // namespace klarvesta::style
