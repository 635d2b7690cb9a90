/*
 * Paints a card as a filled rounded rectangle, and after setShadow also paints a shadow on the
 * widgets behind it. setShadow makes the card an event filter on each ancestor up to its window,
 * so each ancestor's paint event draws the shadow in that ancestor's coordinates. The direct
 * parent always draws it, and a further ancestor only when the shadow spills out of its child on
 * the way to the card.
 */
#include "ui/widgets/RoundedBackground.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/Style.h"

namespace klarvesta::style {

RoundedBackground::RoundedBackground(QColor fill, double cornerRadius, QWidget* parent)
    : QFrame(parent), fill_(fill), cornerRadius_(cornerRadius) {}

void RoundedBackground::setFill(QColor fill) {
    fill_ = fill;
    update();
}

void RoundedBackground::setShadow(double opacity, double radius, double yOffset) {
    shadowOpacity_ = opacity;
    shadowRadius_ = qRound(radius);
    shadowOffset_ = qRound(yOffset);
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        if (ancestor->isWindow()) break;
    }
}

bool RoundedBackground::eventFilter(QObject* watched, QEvent* event) {
    // Returns false, so the ancestor still receives and handles its own paint event.
    if (event->type() == QEvent::Paint && shadowRadius_ > 0 && isVisible()) paintShadowOn(static_cast<QWidget*>(watched));
    return false;
}

void RoundedBackground::paintShadowOn(QWidget* behind) {
    const QRect card(mapTo(behind, QPoint(0, 0)), size());
    // For example, a 100×50 card at (10,10) with radius 8 and offset 2 gives a shadow rectangle at
    // (2,4), 116×66.
    const QRect shadow = card.adjusted(-shadowRadius_, -shadowRadius_, shadowRadius_, shadowRadius_).translated(0, shadowOffset_);
    QWidget* child = this;
    while (child->parentWidget() != behind) child = child->parentWidget();
    if (child != this && child->geometry().contains(shadow)) return;  // painted further in
    QPainter painter(behind);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings growing outwards, each fainter: together a soft edge of about `radius`.
    const QColor ring = withOpacity(Qt::black, shadowOpacity_ / shadowRadius_ * 2);
    for (int spread = shadowRadius_; spread >= 1; --spread) {
        QPainterPath path;
        path.addRoundedRect(QRectF(card.adjusted(-spread, -spread, spread, spread).translated(0, shadowOffset_)),
                            cornerRadius_ + spread, cornerRadius_ + spread);
        painter.fillPath(path, ring);
    }
}

void RoundedBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(path, fill_);
}

}  // namespace klarvesta::style
