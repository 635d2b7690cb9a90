#pragma once
// The mark of the control that has the keyboard focus, for controls that paint themselves: a
// ring in the palette's highlight colour, shown once the focus moved by keyboard (as the
// platform's own controls show theirs).
#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace klarvesta::style {

// The ring's width, and how far inside a widget's edge its outer side lies.
inline constexpr double kFocusRingWidth = 2;
// The room a control leaves around what it rings: the ring and a gap of one pixel.
inline constexpr int kFocusRingRoom = int(kFocusRingWidth) + 1;

// True while `widget` has the focus and its window was last reached by keyboard.
bool showsFocusRing(const QWidget* widget);
// Paints the ring just inside `rect` with corners of `radius`, when `widget` shows one.
void paintFocusRing(QPainter& painter, const QWidget* widget, const QRectF& rect, double radius);
// Paints the ring around `inner` (a box, a circle, a bezel with corners of `innerRadius`), in
// the room of kFocusRingRoom left around it, when `widget` shows one.
void paintFocusRingAround(QPainter& painter, const QWidget* widget, const QRectF& inner, double innerRadius);
// Rings `widget` on top of its content whenever it has the focus, also the focus it gets when
// its window opens: for a frameless scroll area or text view, which the platform style draws no
// focus mark for, and for a default button, whose mark is the default one.
void ringWhenFocused(QWidget* widget, double radius = 4);

}  // namespace klarvesta::style
