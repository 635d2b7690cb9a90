#include "ui/widgets/wrapping/ElidedLabel.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTextLayout>
#include <QtMath>

namespace klarvesta {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");
constexpr int kGlyphOverhang = 1;

QString onOneLine(const QString& text) {
    static const QRegularExpression lineBreaks("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]");
    QString oneLine = text;
    oneLine.replace(lineBreaks, " ");
    return oneLine;
}

// The part of `full` behind the selection of `length` characters at `start` of `shown`, where
// `shown` is `full` with one run of characters replaced by an ellipsis: a selection that takes
// in the ellipsis takes in the run. Any other `shown` stands for the whole of `full`.
QString behindSelection(const QString& shown, const QString& full, qsizetype start, qsizetype length) {
    if (shown == full) return full.mid(start, length);
    const qsizetype hidden = full.size() - shown.size() + 1;
    for (qsizetype at = shown.indexOf(kEllipsis); at >= 0 && hidden >= 1; at = shown.indexOf(kEllipsis, at + 1)) {
        if (!full.startsWith(QStringView(shown).left(at)) || !full.endsWith(QStringView(shown).mid(at + 1))) continue;
        auto inFull = [at, hidden](qsizetype position) { return position <= at ? position : position + hidden - 1; };
        return full.mid(inFull(start), inFull(start + length) - inFull(start));
    }
    return full;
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
    if (oneLine == fullText_ && !text.isEmpty()) return;
    fullText_ = oneLine;
    setToolTip(fullText_);
    setAccessibleName(fullText_);
    showElided();
    updateGeometry();
}

void ElidedLabel::setMaximumLines(int lines) {
    maximumLines_ = std::max(lines, 1);
    QSizePolicy policy(QSizePolicy::Preferred, maximumLines_ > 1 ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(maximumLines_ > 1);
    setSizePolicy(policy);
    showElided();
    updateGeometry();
}

QString ElidedLabel::selectedFullText() const {
    return behindSelection(text(), fullText_, selectionStart(), selectedText().size());
}

QSize ElidedLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    // Rounded up: a width rounded down would shorten the text that asked for it.
    const int textWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(fullText_));
    return {textWidth + margins.left() + margins.right(), heightOfLines(1)};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {QFontMetrics(font()).horizontalAdvance(kEllipsis) + margins.left() + margins.right(), heightOfLines(1)};
}

int ElidedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return heightOfLines(int(shownText(width - margins.left() - margins.right()).count('\n')) + 1);
}

int ElidedLabel::heightOfLines(int lines) const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // One pixel below the last line's descent: at small sizes some glyphs reach past it (the
    // underscore of "node_modules" at 10 px), and a path must not read as if it had a space.
    return metrics.height() + (lines - 1) * metrics.lineSpacing() + kGlyphOverhang + margins.top() + margins.bottom();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showElided();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) showElided();
}

void ElidedLabel::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) && hasSelectedText()) {
        copySelection(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ElidedLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Where the system has a selection clipboard, selecting copies too.
    if (QGuiApplication::clipboard()->supportsSelection()) copySelection(QClipboard::Selection);
}

void ElidedLabel::contextMenuEvent(QContextMenuEvent* event) {
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse)) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy"), this, [this] { copySelection(QClipboard::Clipboard); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(hasSelectedText());
    menu->addSeparator();
    QAction* selectAll = menu->addAction(tr("Select All"), this, [this] { setSelection(0, int(text().size())); });
    selectAll->setShortcut(QKeySequence::SelectAll);
    menu->popup(event->globalPos());
    event->accept();
}

QString ElidedLabel::shownText(int width) const {
    const QFontMetrics metrics(font());
    if (maximumLines_ == 1 || metrics.horizontalAdvance(fullText_) <= width)
        return metrics.elidedText(fullText_, mode_, width);
    // Whole lines broken at spaces (or anywhere in a word wider than a line), then the rest cut.
    QTextLayout layout(fullText_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    qsizetype rest = 0;
    while (shown.size() + 1 < maximumLines_) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (line.textStart() + line.textLength() >= fullText_.size()) break;  // the rest fits on it
        shown << fullText_.mid(line.textStart(), line.textLength()).trimmed();
        rest = line.textStart() + line.textLength();
    }
    layout.endLayout();
    shown << metrics.elidedText(fullText_.mid(rest), mode_, width);
    return shown.join('\n');
}

void ElidedLabel::showElided() {
    const QString shown = shownText(contentsRect().width());
    if (shown != text()) setText(shown);
}

void ElidedLabel::copySelection(QClipboard::Mode mode) const {
    if (hasSelectedText()) QGuiApplication::clipboard()->setText(selectedFullText(), mode);
}

}  // namespace klarvesta
