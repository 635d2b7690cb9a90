#pragma once
// A plain-text label that never asks for more width than an ellipsis: when its text does not
// fit, it shows the text cut with "…" at the chosen place (the end for a status line, the
// middle for names and paths), after as many lines broken at spaces as it may take (one unless
// set). Line breaks in the text show as spaces. text() is what is shown; fullText() the whole
// text, which is also the label's tooltip and accessible name. Where the text can be selected,
// copying a selection copies the whole text behind it: the part an ellipsis stands for
// included.
#include <QClipboard>
#include <QLabel>

namespace klarvesta {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, Qt::TextElideMode mode = Qt::ElideMiddle,
                         QWidget* parent = nullptr);

    const QString& fullText() const { return fullText_; }
    void setFullText(const QString& text);
    // Lets the text wrap onto up to `lines` lines before the last one is cut.
    void setMaximumLines(int lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maximumLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The text as shown at `width` pixels of text, its lines joined by line feeds.
    QString shownText(int width) const;
    int heightOfLines(int lines) const;
    void showElided();
    // The part of the whole text that the selection shows.
    QString selectedFullText() const;
    void copySelection(QClipboard::Mode mode) const;

    QString fullText_;
    Qt::TextElideMode mode_;
    int maximumLines_ = 1;
};

}  // namespace klarvesta
