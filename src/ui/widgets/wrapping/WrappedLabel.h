#pragma once
// A label for plain text that wraps by the rule of WrappedText.h.
#include <QLabel>
#include <QString>

namespace klarvesta {

// A plain-text label that wraps onto as many lines as its width needs (by the rule above)
// and never asks for more width than one character.
class WrappedLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace klarvesta
