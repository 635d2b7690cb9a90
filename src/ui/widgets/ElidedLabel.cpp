/*
 * Keeps the whole one-line text in fullText_, and gives QLabel only an elided copy that fits the
 * current content width. That copy is recomputed on resize and on font change. The preferred width
 * comes from the full text and the minimum width from one ellipsis, so layouts can shrink the
 * label down to "…".
 */
#include "ui/widgets/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QtMath>

namespace klarvesta {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

QString onOneLine(const QString& text) {
    // CRLF is matched first, so it becomes one space rather than two.
    static const QRegularExpression lineBreaks("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]");
    QString oneLine = text;
    oneLine.replace(lineBreaks, " ");
    return oneLine;
}

}  // namespace

ElidedLabel::ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    const QString oneLine = onOneLine(text);
    // Empty text is never skipped, so the constructor's call with empty text still runs showElided
    // and updateGeometry.
    if (oneLine == fullText_ && !text.isEmpty()) return;
    fullText_ = oneLine;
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
    // The minimum keeps the full line height, so only the width may shrink.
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
    const QString shown = QFontMetrics(font()).elidedText(fullText_, mode_, contentsRect().width());
    // The text is set only when it changed, which spares QLabel an update on every resize that
    // leaves the elided text the same.
    if (shown != text()) setText(shown);
}

}  // namespace klarvesta
