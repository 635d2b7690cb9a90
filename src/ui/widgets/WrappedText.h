#pragma once
// Word wrapping that is cheap to measure: a line breaks at a space, a word longer than a line
// breaks anywhere, and a line's width is the sum of its characters' advances. The label that
// draws wrapped text and the dashboard that sizes rows before building them use the same
// rule, so a row's height is known without laying out any text.
#include <QFont>
#include <QLabel>
#include <QString>
#include <utility>
#include <vector>

namespace klarvesta::wrapping {

// The lines of `text` at `width` pixels, as (start, length) in the text; at least one line.
std::vector<std::pair<qsizetype, qsizetype>> lines(const QString& text, const QFont& font, int width);
// The height of those lines.
int height(const QString& text, const QFont& font, int width);

}  // namespace klarvesta::wrapping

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
