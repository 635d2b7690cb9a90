#pragma once
// Symbol names of the views mapped once to freedesktop icon-theme names; where the theme has
// no such icon, a simple drawn glyph of the same meaning in the requested colour.
#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <string>

namespace klarvesta::symbols {

// The freedesktop icon name for a symbol ("" when there is none).
QString themeIconName(const std::string& symbol);

// The symbol as a pixmap `size` pixels square, in `color` when drawn.
QPixmap pixmap(const std::string& symbol, const QColor& color, int size);
QIcon icon(const std::string& symbol, const QColor& color, int size);

// A label showing the symbol; its object name is the symbol, so tests can find it.
QLabel* symbolLabel(const std::string& symbol, const QColor& color, int size, QWidget* parent = nullptr);

}  // namespace klarvesta::symbols
