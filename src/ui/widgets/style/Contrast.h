#pragma once
// Contrast between colours, after the WCAG definition of relative luminance, and colours
// lifted to a required contrast.
#include <QColor>

namespace klarvesta::style {

// The least contrast of a control's outline against what lies around it (WCAG 1.4.11).
inline constexpr double kControlContrast = 3.0;

// The least contrast of a control's label against its fill (WCAG 1.4.3, text of body size).
inline constexpr double kTextContrast = 4.5;

// `top` painted over the opaque `bottom`, as one opaque colour.
QColor composited(const QColor& top, const QColor& bottom);
// The contrast ratio of two opaque colours: 1 (none) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// `color` (composited over `background`) when it has `ratio` against `background`; otherwise
// the first mix of it with `towards` that has, or `towards` itself.
QColor withContrast(const QColor& color, const QColor& background, const QColor& towards, double ratio);
// What colours are chosen for over these minimums, so that they still reach them as drawn:
// anti-aliased one-pixel outlines and the thin stems of small text are partly blended with
// what lies around them.
inline constexpr double kDrawingAllowance = 1.15;

}  // namespace klarvesta::style
