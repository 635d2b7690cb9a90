#pragma once
// The small building blocks of the sheets and panels: labels in their text styles (title 2,
// headline, callout, caption), the secondary and signal colours, small buttons and rows that
// are rebuilt. Every label shows plain text: a file name is never read as markup.
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <string>

namespace klarvesta::viewparts {

enum class TextStyle { body, title2Bold, headline, callout, caption, captionBold };

// Text for the screen: UTF-8 decoded; bytes that are not UTF-8 show as U+FFFD.
QString text(const std::string& utf8);

QFont font(TextStyle style);

// A plain-text label in `style`; `wraps` lets it take as many lines as it needs.
QLabel* label(const QString& text, TextStyle style, bool wraps = false);
// A label whose text the user can select and copy (paths).
QLabel* selectableLabel(const QString& text, TextStyle style);

// A label with a symbol before it: the icon theme's `symbolName`, else the style's
// `fallback`, as high as a line of `style`.
QHBoxLayout* symbolLabel(const QString& symbolName, QStyle::StandardPixmap fallback, const QString& text,
                         TextStyle style);

QColor secondaryColour(const QWidget& widget);
QColor redColour();
QColor orangeColour();

// Draws the label's text (and its links) in `colour`.
void setTextColour(QWidget* widget, const QColor& colour);
void setSecondary(QWidget* widget);

// A button in the small control size.
QPushButton* smallButton(const QString& title);

// Removes every row of `rows`. A row goes later, not at once: its button may be the one
// whose press is being handled.
void removeRows(QVBoxLayout* rows);

}  // namespace klarvesta::viewparts
