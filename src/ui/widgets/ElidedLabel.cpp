#include "ui/widgets/ElidedLabel.h"

#include <QEvent>
#include <QRegularExpression>

namespace klarvesta {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    static const QRegularExpression lineBreaks("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]");
    QString oneLine = text;
    oneLine.replace(lineBreaks, " ");
    if (oneLine == fullText_) return;
    fullText_ = oneLine;
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) elide();
}

void ElidedLabel::elide() {
    setText(fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width()));
}

}  // namespace klarvesta
