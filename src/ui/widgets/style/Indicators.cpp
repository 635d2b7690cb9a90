#include "ui/widgets/style/Indicators.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

#include "ui/widgets/style/Contrast.h"
#include "ui/widgets/style/Style.h"

namespace klarvesta::style {

namespace {

constexpr double kMarkWidth = 2;
// The width of a radio button's ring.
constexpr double kRingWidth = 1.5;
// The radio button's dot, as a share of the circle's diameter.
constexpr double kDotShare = 0.4;

// `color` made to stand out against the palette's window and base colours, the two that the
// rows, headers and sheets under an indicator are mixed from.
QColor standingOut(QColor color, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    for (QPalette::ColorRole backdrop : {QPalette::Base, QPalette::Window})
        color = withContrast(color, palette.color(QPalette::Active, backdrop), text, kControlContrast * kDrawingAllowance);
    return color;
}

// The application's style, with check boxes and radio buttons drawn as above.
class IndicatorStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool enabled = option->state & State_Enabled;
        const bool on = option->state & (State_On | State_NoChange);
        const IndicatorColors colors = indicatorColors(option->palette, enabled, on);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option->rect);
        if (element == PE_IndicatorRadioButton)
            paintRadioIndicator(*painter, box, on, colors);
        else
            paintCheckBoxIndicator(*painter, box,
                                   option->state & State_NoChange ? Qt::PartiallyChecked
                                   : on                          ? Qt::Checked
                                                                 : Qt::Unchecked,
                                   colors);
        painter->restore();
    }
};

}  // namespace

IndicatorColors indicatorColors(const QPalette& palette, bool enabled, bool on) {
    if (!enabled) {
        const QColor text = palette.color(QPalette::Disabled, QPalette::Text);
        return {palette.color(QPalette::Disabled, QPalette::Base), text, text};
    }
    if (!on) {
        const QColor text = palette.color(QPalette::Active, QPalette::Text);
        return {palette.color(QPalette::Active, QPalette::Base), standingOut(withOpacity(text, 0.5), palette), text};
    }
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    return {highlight, standingOut(highlight, palette), palette.color(QPalette::Active, QPalette::HighlightedText)};
}

void paintCheckBoxIndicator(QPainter& painter, const QRectF& box, Qt::CheckState state, const IndicatorColors& colors) {
    painter.setPen(QPen(colors.outline, 1));
    painter.setBrush(colors.fill);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCheckBoxRadius, kCheckBoxRadius);
    if (state == Qt::Unchecked) return;
    QPainterPath mark;
    if (state == Qt::PartiallyChecked) {
        mark.moveTo(box.left() + box.width() * 0.28, box.center().y());
        mark.lineTo(box.right() - box.width() * 0.28, box.center().y());
    } else {
        mark.moveTo(box.left() + box.width() * 0.26, box.top() + box.height() * 0.52);
        mark.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
        mark.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.31);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.mark, kMarkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(mark);
}

void paintRadioIndicator(QPainter& painter, const QRectF& box, bool on, const IndicatorColors& colors) {
    const double side = std::min(box.width(), box.height());
    QRectF circle(QPointF(), QSizeF(side, side));
    circle.moveCenter(box.center());
    // A curve covers no pixel of a one-pixel ring fully: a wider ring keeps its colour.
    painter.setPen(QPen(colors.outline, kRingWidth));
    painter.setBrush(colors.fill);
    painter.drawEllipse(circle.adjusted(kRingWidth / 2, kRingWidth / 2, -kRingWidth / 2, -kRingWidth / 2));
    if (!on) return;
    const double dot = side * kDotShare;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.mark);
    painter.drawEllipse(circle.center(), dot / 2, dot / 2);
}

void outlineIndicator(QAbstractButton* button) {
    // One style for every such button, made on first use and kept by the application.
    static QStyle* const style = [] {
        auto* made = new IndicatorStyle;
        made->setParent(qApp);
        return made;
    }();
    button->setStyle(style);
}

}  // namespace klarvesta::style
