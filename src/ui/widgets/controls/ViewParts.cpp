/*
 * Factory helpers that build labels, symbol rows, small buttons and titled sheet columns in the
 * shared text styles and colours. The label overloads chain: the colour variant calls the
 * text-style variant, which calls the font variant, and the font variant sets plain-text format on
 * every label. The labels, buttons and row layouts are returned without a parent for the caller to
 * place; titledColumn's layout is installed on `owner`.
 */
#include "ui/widgets/controls/ViewParts.h"

#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/symbols/SymbolIcons.h"

namespace klarvesta::viewparts {

using style::TextStyle;

// The length is passed explicitly, so embedded zero bytes are kept instead of ending the text.
QString text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

QLabel* label(const QString& text, const QFont& font, bool wraps) {
    auto* result = new QLabel(text);
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    result->setWordWrap(wraps);
    return result;
}

QLabel* label(const QString& text, TextStyle textStyle, bool wraps) {
    return label(text, style::font(textStyle), wraps);
}

QLabel* label(const QString& text, TextStyle textStyle, const QColor& color, bool wraps) {
    QLabel* result = label(text, textStyle, wraps);
    style::setTextColor(result, color);
    return result;
}

QLabel* selectableLabel(const QString& text, TextStyle textStyle) {
    QLabel* result = label(text, textStyle, true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return result;
}

QHBoxLayout* symbolLabel(const std::string& symbol, const QString& text, TextStyle textStyle) {
    const int side = QFontMetrics(style::font(textStyle)).height();
    auto* row = new QHBoxLayout;
    row->addWidget(symbols::symbolLabel(symbol, style::primaryText(), side));
    row->addWidget(label(text, textStyle));
    return row;
}

void setSecondary(QWidget* widget) { style::setTextColor(widget, style::secondaryText()); }

QPushButton* smallButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setFont(style::smallControlFont());
    // Not auto-default, so the button does not become the dialog's default button when it gets the
    // focus.
    button->setAutoDefault(false);
    return button;
}

void removeRows(QVBoxLayout* rows) {
    // takeAt(0) returns null once the layout is empty, which ends the loop; items are always taken
    // from the front.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Hidden at once so that the row disappears now, even though deleteLater frees it only
            // when control returns to the event loop.
            row->hide();
            row->deleteLater();
        }
        // Deletes only the layout item; the row widget itself is freed later through deleteLater.
        delete item;
    }
}

QLabel* namedLabel(const QString& text, style::TextStyle textStyle, const QColor& color, const char* name,
                   bool wraps) {
    QLabel* named = label(text, textStyle, color, wraps);
    named->setObjectName(name);
    return named;
}

QVBoxLayout* titledColumn(QWidget* owner, const QString& title, int width, int blockSpacing) {
    // The title serves both as the window title and, in bold title2, as the column's first label.
    owner->setWindowTitle(title);
    owner->setFixedWidth(width);
    auto* column = new QVBoxLayout(owner);
    column->setSpacing(blockSpacing);
    column->setContentsMargins(spacing::kSheetMargin, spacing::kSheetMargin, spacing::kSheetMargin, spacing::kSheetMargin);
    column->addWidget(label(title, style::font(style::TextStyle::title2, QFont::Bold)));
    return column;
}

}  // namespace klarvesta::viewparts
