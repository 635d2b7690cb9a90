/*
 * Paints plain text over as many lines as its width needs, taking the lines from wrapping::lines
 * and its height from wrapping::height. Both come from the same breaking rule, so the height a
 * layout gives the label matches what it draws.
 */
#include "ui/widgets/wrapping/WrappedLabel.h"

#include <QPainter>
#include <QStyle>

#include "ui/widgets/wrapping/WrappedText.h"

namespace klarvesta {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappedLabel::heightForWidth(int width) const { return wrapping::height(text(), font(), width); }

QSize WrappedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()), metrics.height()};
}

// Asks for only one average character of width, leaving the width to the layout and the height to
// heightForWidth.
QSize WrappedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth(), metrics.height()};
}

void WrappedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    int top = 0;
    for (const auto& [start, length] : wrapping::lines(text(), font(), width())) {
        const QRect line(0, top, width(), metrics.height());
        // TextSingleLine keeps the style from breaking a piece again, and each line steps down by
        // lineSpacing, the spacing wrapping::height counts.
        style()->drawItemText(&painter, line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(), isEnabled(),
                              text().mid(start, length), foregroundRole());
        top += metrics.lineSpacing();
    }
}

}  // namespace klarvesta
