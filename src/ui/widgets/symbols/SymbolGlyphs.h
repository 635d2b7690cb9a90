#pragma once
// Every symbol the views name, mapped once to its own drawn glyph: a filled path on a
// 24 × 24 grid (y grows downwards).
#include <QPainterPath>
#include <string>

namespace klarvesta::symbols {

constexpr double kGlyphGrid = 24;

// The glyph of `symbol`; an empty path for a name that has none.
QPainterPath glyph(const std::string& symbol);

}  // namespace klarvesta::symbols
