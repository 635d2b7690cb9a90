#include "ui/widgets/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>

namespace klarvesta {

namespace {
const QString kEllipsis = QStringLiteral("\u2026");
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    showElided();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // Rounded up: a width rounded down would shorten the text that asked for it.
    const int textWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(fullText_));
    return {textWidth + margins.left() + margins.right(), metrics.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(kEllipsis) + margins.left() + margins.right(), sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showElided();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) showElided();
}

void ElidedLabel::showElided() {
    const QString shown = QFontMetrics(font()).elidedText(fullText_, Qt::ElideMiddle, contentsRect().width());
    if (shown != text()) setText(shown);
}

}  // namespace klarvesta
