#pragma once
// The symbols the views name ("trash.fill", a category's icon …), each drawn as its own glyph
// in the requested colour and size. The glyphs are drawn for this program (SymbolGlyphs); a
// name without a glyph draws nothing.
#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <string>

namespace klarvesta::symbols {

// The symbol as a pixmap `size` points square in `color`, sharp at the screen's pixel ratio.
// Pixmaps are kept once drawn; call from the main thread.
QPixmap pixmap(const std::string& symbol, const QColor& color, int size);
QIcon icon(const std::string& symbol, const QColor& color, int size);

// A label showing the symbol; its object name is the symbol, so tests can find it.
QLabel* symbolLabel(const std::string& symbol, const QColor& color, int size, QWidget* parent = nullptr);

}  // namespace klarvesta::symbols
