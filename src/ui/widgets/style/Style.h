#pragma once
// The one place where the views' text styles and named colours are mapped to Qt: every
// widget asks here instead of choosing its own fonts and colours.
#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include "model/CleanupCategory.h"

namespace klarvesta::style {

// Text styles, after the platform's type scale (sizes in design points; a design point is one
// device-independent pixel, as in the layouts' spacings). A control whose design names no
// style (a button, check box or radio button) takes body, or smallControlFont() at the small
// control size.
enum class TextStyle { title2, title3, headline, body, callout, subheadline, caption, caption2 };
QFont font(TextStyle style);
// The style's size at another weight (a bold title, a bold caption).
QFont font(TextStyle style, QFont::Weight weight);
// The system font at a given size and weight; `rounded` asks for a rounded design where the
// font family has one.
QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal, bool rounded = false);
// The text of a control at the small control size (the platform's small system font).
QFont smallControlFont();

// True when the application's palette is a dark one: light text on a dark window.
bool darkScheme();

// Named colours: the platform's system colours, in their dark variants under a dark palette.
enum class NamedColor { green, blue, orange, red, pink, cyan, teal, indigo, purple };
QColor color(NamedColor name);
QColor color(AccentColor accent);
QColor primaryText();
QColor secondaryText();
QColor tertiaryText();
QColor controlBackground();
QColor windowBackground();
QColor tint();
// The colour of links (the platform's link colour, in its dark variant under a dark palette).
QColor link();
// `base` at `opacity` (0...1).
QColor withOpacity(QColor base, double opacity);

// Sets the widget's text colour while it is enabled; disabled, it draws its text in the
// palette's disabled colour like every other control.
void setTextColor(QWidget* widget, const QColor& color);
// What `widget` paints in `color`: the colour itself while the widget is enabled, else the
// disabled text colour at the same opacity.
QColor drawnColor(const QWidget* widget, const QColor& color);
// `pixmap` as `widget` draws it: greyed out while the widget is disabled.
QPixmap drawnPixmap(const QWidget* widget, const QPixmap& pixmap);
// Applies a text style and a colour to a label.
void styleLabel(QLabel* label, TextStyle style, const QColor& color);

// Shows the area's vertical scroll indicator at all times, also where the platform would
// only show it while the user scrolls or hovers.
void showScrollIndicators(QAbstractScrollArea* area);

// A label on a capsule: text in `tint` on `tint` at `fillOpacity` (under a dark palette, the
// text lightened where it would not read on that fill).
QLabel* capsuleLabel(const QString& text, const QFont& font, const QColor& tint, double fillOpacity, int horizontalPadding,
                     int verticalPadding, QWidget* parent = nullptr);

}  // namespace klarvesta::style
