/*
 * Small builders shared by the views: fonts scaled from the application font for each text style,
 * plain-text labels, icon-and-text rows, text colours set through the palette, and the removal of
 * a layout's rows.
 */
#include "ui/widgets/ViewParts.h"

#include <QApplication>
#include <QPalette>

namespace klarvesta::viewparts {
namespace {

// Sizes of the styles relative to body text (13 points on the reference platform).
struct StyleMetrics {
    double scale;
    bool bold;
};

// Scales are relative to body: caption is 10/13, so a 13-point application font gives 10 points
// and a 9-point one about 6.9.
StyleMetrics metrics(TextStyle style) {
    switch (style) {
        case TextStyle::title2Bold: return {17.0 / 13.0, true};
        case TextStyle::headline: return {1.0, true};
        case TextStyle::callout: return {12.0 / 13.0, false};
        case TextStyle::caption: return {10.0 / 13.0, false};
        case TextStyle::captionBold: return {10.0 / 13.0, true};
        // Body falls through to the unscaled, non-bold default after the switch.
        case TextStyle::body: break;
    }
    return {1.0, false};
}

}  // namespace

// The length is passed explicitly, so the whole string is converted even when it contains zero
// bytes.
QString text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

QFont font(TextStyle style) {
    QFont result = QApplication::font();
    const StyleMetrics m = metrics(style);
    // pointSizeF is not positive for a font set in pixels, and then the size is left unscaled.
    if (result.pointSizeF() > 0) result.setPointSizeF(result.pointSizeF() * m.scale);
    result.setBold(m.bold);
    return result;
}

QLabel* label(const QString& text, TextStyle style, bool wraps) {
    auto* result = new QLabel(text);
    // Plain text, so a path that contains markup characters is shown literally.
    result->setTextFormat(Qt::PlainText);
    result->setFont(font(style));
    result->setWordWrap(wraps);
    return result;
}

QLabel* selectableLabel(const QString& text, TextStyle style) {
    QLabel* result = label(text, style, true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return result;
}

QHBoxLayout* symbolLabel(const QString& symbolName, QStyle::StandardPixmap fallback, const QString& text,
                         TextStyle style) {
    auto* symbol = new QLabel;
    const QIcon icon = QIcon::fromTheme(symbolName, QApplication::style()->standardIcon(fallback));
    // The symbol's side is the style's line height, so it matches the text beside it.
    const int side = QFontMetrics(font(style)).height();
    symbol->setPixmap(icon.pixmap(side, side));
    auto* row = new QHBoxLayout;
    row->addWidget(symbol);
    row->addWidget(label(text, style));
    return row;
}

QColor secondaryColour(const QWidget& widget) {
    QColor colour = widget.palette().color(QPalette::WindowText);
    colour.setAlphaF(0.55f);
    return colour;
}

QColor redColour() { return QColor(0xFF, 0x3B, 0x30); }

QColor orangeColour() { return QColor(0xFF, 0x95, 0x00); }

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    // Three roles are set, so labels, buttons and text fields under the widget all take the
    // colour.
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setSecondary(QWidget* widget) { setTextColour(widget, secondaryColour(*widget)); }

QPushButton* smallButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setFont(font(TextStyle::caption));
    button->setAutoDefault(false);
    return button;
}

void removeRows(QVBoxLayout* rows) {
    // takeAt(0) returns null once the layout is empty. Each widget is hidden at once because
    // deleteLater deletes it only when control returns to the event loop; the layout item itself
    // is deleted directly.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
}

}  // namespace klarvesta::viewparts
