/*
 * Paints the keyboard focus ring. The free functions draw it inside a control's own paint, and
 * only while the focus came by keyboard. ringWhenFocused instead adds an overlay child that
 * repaints the ring above the parent's content on every focus change.
 */
#include "ui/widgets/focusorder/FocusRing.h"

#include <QEvent>
#include <QPalette>

namespace klarvesta::style {

namespace {

// The ring just inside `rect`, in the highlight colour of `widget`.
void drawRing(QPainter& painter, const QWidget* widget, const QRectF& rect, double radius) {
    // The pen straddles the path, so insetting by half its width keeps the whole stroke inside
    // rect: with width 2, a 100×30 rect is stroked from x 0 to 2 on its left side.
    const double half = kFocusRingWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(widget->palette().color(QPalette::Active, QPalette::Highlight), kFocusRingWidth));
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
    painter.restore();
}

// A child laid over the whole of its parent, painting the parent's ring and letting every
// click through.
class FocusRingOverlay : public QWidget {
public:
    FocusRingOverlay(QWidget* ringed, double radius) : QWidget(ringed), radius_(radius) {
        setObjectName("focusRingOverlay");
        // Clicks and the focus pass to the parent, and no background is filled, so only the ring
        // shows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        ringed->installEventFilter(this);
        cover();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Resize:
            // A new child would stack above the overlay, so the overlay is raised again; a resize
            // refits it to the parent.
            case QEvent::ChildAdded: cover(); break;
            case QEvent::FocusIn:
            case QEvent::FocusOut: update(); break;
            default: break;
        }
        // Never consumes the event, so the parent still handles it.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        // Checks only the parent's focus, not how it came, so the ring also shows for the focus a
        // window gives on opening.
        if (!parentWidget()->hasFocus()) return;
        QPainter painter(this);
        drawRing(painter, parentWidget(), rect(), radius_);
    }

private:
    void cover() {
        setGeometry(parentWidget()->rect());
        raise();
    }

    double radius_;
};

}  // namespace

bool showsFocusRing(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& rect, double radius) {
    if (showsFocusRing(widget)) drawRing(painter, widget, rect, radius);
}

void paintFocusRingAround(QPainter& painter, const QWidget* widget, const QRectF& inner, double innerRadius) {
    // Grows inner by 3 on each side and the radius by 3, so the 2-pixel ring lies beyond a 1-pixel
    // gap: an inner left edge at x 10 gives a stroke from 7 to 9.
    const QRectF ring = inner.adjusted(-kFocusRingRoom, -kFocusRingRoom, kFocusRingRoom, kFocusRingRoom);
    paintFocusRing(painter, widget, ring, innerRadius + kFocusRingRoom);
}

void ringWhenFocused(QWidget* widget, double radius) { new FocusRingOverlay(widget, radius); }

}  // namespace klarvesta::style
