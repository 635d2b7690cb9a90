#pragma once
// A one-line plain-text label that never asks for more width than an ellipsis: when its text
// does not fit, it shows the text shortened in the middle ("Begin…End"). text() is what is
// shown; fullText() the whole text.
#include <QLabel>

namespace klarvesta {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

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
};

}  // namespace klarvesta
