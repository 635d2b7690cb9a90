/*
 * Paints a filled rounded card and, when a shadow is set, draws that shadow onto one of its
 * ancestors instead of onto itself. setShadow stores the shadow and installs this widget as an
 * event filter on each ancestor up to the window, and showEvent repeats that once the parent chain
 * is final. On each paint event of a watched ancestor, eventFilter checks whether that ancestor is
 * the current shadow host and, if so, paints the rings on it. resizeEvent asks the host to repaint
 * so that the shadow follows the card's size.
 */
#include "ui/widgets/controls/RoundedBackground.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/style/Style.h"

namespace klarvesta::style {

RoundedBackground::RoundedBackground(QColor fill, double cornerRadius, QWidget* parent)
    : QWidget(parent), fill_(fill), cornerRadius_(cornerRadius) {}

// kCapsule (-1) as the corner radius means half the current height, so a card 40 pixels high gets
// radius 20 and stays a capsule after every resize.
double RoundedBackground::radius() const { return cornerRadius_ == kCapsule ? height() / 2.0 : cornerRadius_; }

void RoundedBackground::setShadow(double opacity, double radius, double yOffset) {
    shadowOpacity_ = opacity;
    // Rounded to whole pixels because paintShadowOn draws one ring per pixel of radius, so 6.4
    // gives 6 rings.
    shadowRadius_ = qRound(radius);
    shadowOffset_ = qRound(yOffset);
    watchAncestors();
}

void RoundedBackground::watchAncestors() {
    // A radius that rounds to 0, such as 0.4, counts as no shadow, and then no ancestor is
    // watched.
    if (shadowRadius_ <= 0) return;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);  // once: installing it again only moves it first
        // The host search never climbs above the window, so ancestors beyond it need no filter.
        if (ancestor->isWindow()) break;
    }
}

void RoundedBackground::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    watchAncestors();
}

void RoundedBackground::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shadow lies on the host, outside the card, so the card's own repaint would not redraw
    // it; the host is repainted so the shadow at the new size replaces the old one.
    if (QWidget* host = shadowHost()) host->update();
}

// Example: a 100×40 card at (10,20) in `widget`, with radius 6 and offset 2, gives a rect at
// (4,16) of 112×52.
QRect RoundedBackground::shadowRect(const QWidget* widget) const {
    const QRect card(mapTo(widget, QPoint(0, 0)), size());
    return card.adjusted(-shadowRadius_, -shadowRadius_, shadowRadius_, shadowRadius_).translated(0, shadowOffset_);
}

// Climbs from the parent until an ancestor's rect holds the whole shadow rect. The window ends the
// climb even when the shadow overflows it. The host is recomputed on every call, so moving or
// resizing the card can change it.
QWidget* RoundedBackground::shadowHost() const {
    if (shadowRadius_ <= 0) return nullptr;
    QWidget* host = parentWidget();
    while (host && !host->isWindow() && !host->rect().contains(shadowRect(host))) host = host->parentWidget();
    return host;
}

// Only the host's paint events are used, and only while the card is visible. Returning false lets
// every watched ancestor, the host included, still handle its paint event as usual.
bool RoundedBackground::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && isVisible() && watched == shadowHost())
        paintShadowOn(static_cast<QWidget*>(watched));
    return false;
}

void RoundedBackground::paintShadowOn(QWidget* host) {
    const QRect card(mapTo(host, QPoint(0, 0)), size());
    QPainter painter(host);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Rings growing outwards, each fainter: together a soft edge of about the shadow's radius.
    // The card covers what lies under it; what shows is the shadow outside its shape.
    const QColor ring = withOpacity(Qt::black, shadowOpacity_ / shadowRadius_ * 2);
    // Each ring has alpha opacity/radius×2, so 0.3 over 6 pixels gives 0.1. The rings all overlap,
    // so just outside the card up to `radius` layers add up, and the shadow darkens towards the
    // card.
    for (int spread = shadowRadius_; spread >= 1; --spread) {
        QPainterPath path;
        // Each ring's corner radius grows by its spread, which keeps the ring parallel to the
        // card's rounded outline.
        path.addRoundedRect(QRectF(card.adjusted(-spread, -spread, spread, spread).translated(0, shadowOffset_)),
                            radius() + spread, radius() + spread);
        painter.fillPath(path, ring);
    }
}

// Fills only the rounded shape and paints nothing outside it.
void RoundedBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius(), radius());
    painter.fillPath(path, fill_);
}

}  // namespace klarvesta::style
