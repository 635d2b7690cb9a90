/*
 * Paints a filled, rounded button in a tint colour with an optional symbol before a single line of
 * text, sized to fit both. colors() picks bezel, outline and label colours for the enabled,
 * pressed or disabled state. The label colour is adjusted for contrast against the bezel.
 * paintEvent draws the bezel inset by the focus ring's room and centres the content. It then rings
 * the bezel when focused.
 */
#include "ui/widgets/controls/ProminentButton.h"

#include <QPainter>

#include "ui/widgets/style/Contrast.h"
#include "ui/widgets/focusorder/FocusRing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/symbols/SymbolIcons.h"

namespace klarvesta::style {

namespace {

constexpr int kSymbolSize = 14;
constexpr int kSymbolSpacing = 6;
constexpr int kHorizontalPadding = 14;  // the label's inset of 4 within the bezel's own 10
constexpr int kVerticalPadding = 6;
constexpr double kBezelRadius = 6;

}  // namespace

ProminentButton::ProminentButton(std::string symbol, QColor tint, QWidget* parent)
    : QPushButton(parent), symbol_(std::move(symbol)), tint_(tint) {}

void ProminentButton::setTint(const QColor& tint) {
    tint_ = tint;
    update();
}

int ProminentButton::symbolRoom() const { return symbol_.empty() ? 0 : kSymbolSize + kSymbolSpacing; }

QSize ProminentButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int width = symbolRoom() + metrics.horizontalAdvance(text());
    const int height = std::max(kSymbolSize, metrics.height());
    // Width is symbol room plus text advance plus padding and ring room on each side. A 60-pixel
    // label with a symbol needs 80 pixels of content, plus 2 × (14 + kFocusRingRoom).
    return {width + 2 * (kHorizontalPadding + kFocusRingRoom), height + 2 * (kVerticalPadding + kFocusRingRoom)};
}

// The minimum equals the hint, so a layout never squeezes the label.
QSize ProminentButton::minimumSizeHint() const { return sizeHint(); }

ProminentButton::Colors ProminentButton::colors() const {
    const QPalette& palette = this->palette();
    if (isEnabled()) {
        const QColor bezel = isDown() ? tint_.darker(115) : tint_;
        const QColor black(Qt::black), white(Qt::white);
        // Black or white, whichever contrasts more with the bezel, is given to withContrast as the
        // colour to move the label towards.
        const QColor towards = contrastRatio(black, bezel) > contrastRatio(white, bezel) ? black : white;
        return {bezel, bezel, withContrast(palette.color(QPalette::Active, QPalette::HighlightedText), bezel, towards,
                                           kTextContrast * kDrawingAllowance)};
    }
    const QColor bezel = palette.color(QPalette::Disabled, QPalette::Button);
    const QColor disabledText = palette.color(QPalette::Disabled, QPalette::ButtonText);
    const QColor label =
        withContrast(disabledText, bezel, palette.color(QPalette::Active, QPalette::ButtonText),
                     kControlContrast * kDrawingAllowance);
    // A disabled button is outlined in half-opaque disabled text colour.
    return {bezel, withOpacity(disabledText, 0.5), label};
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Colors colors = this->colors();
    const QRectF bezel = QRectF(rect()).adjusted(kFocusRingRoom, kFocusRingRoom, -kFocusRingRoom, -kFocusRingRoom);
    painter.setPen(QPen(colors.outline, 1));
    painter.setBrush(colors.bezel);
    // Inset by half a pixel, the 1-pixel pen falls on whole pixels inside the bezel.
    painter.drawRoundedRect(bezel.adjusted(0.5, 0.5, -0.5, -0.5), kBezelRadius, kBezelRadius);

    const QFontMetrics metrics(font());
    const int contentWidth = symbolRoom() + metrics.horizontalAdvance(text());
    // The symbol and text are centred as one block; the text starts after the symbol's room.
    const int left = (width() - contentWidth) / 2;
    if (!symbol_.empty())
        painter.drawPixmap(QPoint(left, (height() - kSymbolSize) / 2), symbols::pixmap(symbol_, colors.label, kSymbolSize));
    painter.setPen(colors.label);
    painter.setFont(font());
    const int textLeft = left + symbolRoom();
    painter.drawText(QRect(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());

    // The ring follows the bezel, not the widget's whole rectangle.
    paintFocusRingAround(painter, this, bezel, kBezelRadius);
}

}  // namespace klarvesta::style
