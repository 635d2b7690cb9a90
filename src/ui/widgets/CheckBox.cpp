/*
 * Draws a check box of its own: a rounded square centred in the widget, with room around it for
 * the focus ring. Colours are taken from the palette for three states: disabled, unchecked, and
 * checked or partially checked. Outlines are adjusted to stand out against both the base and
 * window colours. The widget's size hint is the box plus the ring room on every side, and a click
 * anywhere in the widget toggles it.
 */
#include "ui/widgets/CheckBox.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/Contrast.h"
#include "ui/widgets/FocusRing.h"
#include "ui/widgets/Style.h"

namespace klarvesta::style {

namespace {

constexpr int kBoxSide = 14;
constexpr double kBoxRadius = 3.5;
// Room around the box for the focus ring and a gap of one pixel.
constexpr int kRingRoom = int(kFocusRingWidth) + 1;
constexpr double kMarkWidth = 2;

struct BoxColors {
    QColor fill;
    QColor outline;
    QColor mark;
};

// `color` made to stand out against the palette's window and base colours, the two that the
// rows and headers under the box are mixed from.
QColor standingOut(QColor color, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // The colour is adjusted against Base first, then the result again against Window.
    for (QPalette::ColorRole backdrop : {QPalette::Base, QPalette::Window})
        color = withContrast(color, palette.color(QPalette::Active, backdrop), text, kControlContrast);
    return color;
}

BoxColors boxColors(const QCheckBox& box) {
    const QPalette& palette = box.palette();
    if (!box.isEnabled()) {
        const QColor text = palette.color(QPalette::Disabled, QPalette::Text);
        // Disabled: the fill is the disabled base colour, and the outline and mark are both the
        // disabled text colour.
        return {palette.color(QPalette::Disabled, QPalette::Base), text, text};
    }
    if (box.checkState() == Qt::Unchecked) {
        const QColor text = palette.color(QPalette::Active, QPalette::Text);
        // Unchecked: the outline is half-opaque text, pushed to stand out. The mark colour goes
        // unused, because no mark is drawn.
        return {palette.color(QPalette::Active, QPalette::Base), standingOut(withOpacity(text, 0.5), palette), text};
    }
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    // Checked and partially checked share the highlight fill; the mark uses the highlighted-text
    // colour so that it reads on that fill.
    return {highlight, standingOut(highlight, palette), palette.color(QPalette::Active, QPalette::HighlightedText)};
}

void paintMark(QPainter& painter, const QRectF& box, Qt::CheckState state, const QColor& color) {
    QPainterPath mark;
    // Points are fractions of the box. In a 14-pixel box the dash runs from about 3.9 to 10.1
    // pixels along its centre line.
    if (state == Qt::PartiallyChecked) {
        mark.moveTo(box.left() + box.width() * 0.28, box.center().y());
        mark.lineTo(box.right() - box.width() * 0.28, box.center().y());
    } else {
        // In a 14-pixel box the tick goes from about (3.6, 7.3) down to (6.0, 9.8) and up to
        // (10.5, 4.3).
        mark.moveTo(box.left() + box.width() * 0.26, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        mark.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.31);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, kMarkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(mark);
}

}  // namespace

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

QSize CheckBox::sizeHint() const { return {kBoxSide + 2 * kRingRoom, kBoxSide + 2 * kRingRoom}; }

QSize CheckBox::minimumSizeHint() const { return sizeHint(); }

QRectF CheckBox::boxRect() const {
    // Integer division: in a 21-pixel-wide widget the box starts at x = 3, so an odd leftover
    // pixel falls on the right.
    return {QPointF((width() - kBoxSide) / 2, (height() - kBoxSide) / 2), QSizeF(kBoxSide, kBoxSide)};
}

bool CheckBox::hitButton(const QPoint& position) const { return rect().contains(position); }

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    const BoxColors colors = boxColors(*this);
    painter.setPen(QPen(colors.outline, 1));
    painter.setBrush(colors.fill);
    // The box is inset by half a pixel so that the 1-pixel outline falls on whole pixels instead
    // of straddling the box edge.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
    if (checkState() != Qt::Unchecked) paintMark(painter, box, checkState(), colors.mark);
    // The ring rectangle and its corner radius both grow by kRingRoom, so the ring stays
    // concentric with the box corners.
    paintFocusRing(painter, this, box.adjusted(-kRingRoom, -kRingRoom, kRingRoom, kRingRoom), kBoxRadius + kRingRoom);
}

}  // namespace klarvesta::style
