#pragma once
// A one-line plain-text label that never asks for more width than an ellipsis: when its text
// does not fit, it shows the text cut with "…" at the chosen place (the end for a status line,
// the middle for names and paths). Line breaks in the text show as spaces. text() is what is
// shown; fullText() the whole text.
#include <QLabel>

namespace klarvesta {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, Qt::TextElideMode mode = Qt::ElideMiddle,
                         QWidget* parent = nullptr);

    const QString& fullText() const { return fullText_; }
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showElided();

    QString fullText_;
    Qt::TextElideMode mode_;
};

}  // namespace klarvesta
