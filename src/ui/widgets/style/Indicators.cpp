#include "ui/widgets/style/Indicators.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

#include "ui/widgets/focusorder/FocusRing.h"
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

// `option` with its rectangle inset by the room of the focus ring, for the base style to lay
// the indicator and the label out in.
QStyleOptionButton insetForRing(const QStyleOption* option) {
    QStyleOptionButton inset;
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        inset = *button;
    else
        inset.QStyleOption::operator=(*option);
    inset.rect = option->rect.adjusted(kFocusRingRoom, kFocusRingRoom, -kFocusRingRoom, -kFocusRingRoom);
    return inset;
}

bool isCheckOrRadio(QStyle::ControlElement element) {
    return element == QStyle::CE_CheckBox || element == QStyle::CE_RadioButton;
}

bool isCheckOrRadioPart(QStyle::SubElement element) {
    switch (element) {
        case QStyle::SE_CheckBoxIndicator:
        case QStyle::SE_CheckBoxContents:
        case QStyle::SE_CheckBoxFocusRect:
        case QStyle::SE_CheckBoxClickRect:
        case QStyle::SE_RadioButtonIndicator:
        case QStyle::SE_RadioButtonContents:
        case QStyle::SE_RadioButtonFocusRect:
        case QStyle::SE_RadioButtonClickRect: return true;
        default: return false;
    }
}

// The application's style, with check boxes and radio buttons drawn as above. The focus is
// shown by the project's ring around the box or circle, with room for it all round, instead of
// the base style's faint frame around the label.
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

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (!isCheckOrRadio(element) || !widget) return QProxyStyle::drawControl(element, option, painter, widget);
        QStyleOptionButton inset = insetForRing(option);
        inset.state &= ~State_HasFocus;  // no frame around the label: the ring shows the focus
        QProxyStyle::drawControl(element, &inset, painter, widget);
        const bool radio = element == CE_RadioButton;
        const QRectF indicator = baseStyle()->subElementRect(radio ? SE_RadioButtonIndicator : SE_CheckBoxIndicator, &inset, widget);
        paintFocusRingAround(*painter, widget, indicator, radio ? indicator.height() / 2 : kCheckBoxRadius);
    }

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        if (!isCheckOrRadioPart(element)) return QProxyStyle::subElementRect(element, option, widget);
        const QStyleOptionButton inset = insetForRing(option);
        const QRect rect = QProxyStyle::subElementRect(element, &inset, widget);
        if (element != SE_CheckBoxClickRect && element != SE_RadioButtonClickRect) return rect;
        return rect.adjusted(-kFocusRingRoom, -kFocusRingRoom, kFocusRingRoom, kFocusRingRoom);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type != CT_CheckBox && type != CT_RadioButton) return size;
        return size + QSize(2 * kFocusRingRoom, 2 * kFocusRingRoom);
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
