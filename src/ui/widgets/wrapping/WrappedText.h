#pragma once
// Word wrapping that is cheap to measure: a line breaks at a space, a word longer than a line
// breaks anywhere, and a line's width is the sum of its characters' advances. The label that
// draws wrapped text and the dashboard that sizes rows before building them use the same
// rule, so a row's height is known without laying out any text.
#include <QFont>
#include <QString>
#include <utility>
#include <vector>

namespace klarvesta::wrapping {

// The lines of `text` at `width` pixels, as (start, length) in the text; at least one line.
std::vector<std::pair<qsizetype, qsizetype>> lines(const QString& text, const QFont& font, int width);
// The height of those lines.
int height(const QString& text, const QFont& font, int width);

}  // namespace klarvesta::wrapping
