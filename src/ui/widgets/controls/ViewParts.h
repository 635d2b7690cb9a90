#pragma once
// Small building blocks of the views, over Style's text styles and colours: plain-text labels,
// a label with a symbol, small buttons and rows that are rebuilt. Every label shows plain
// text: a file name is never read as markup.
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QString>
#include <QVBoxLayout>
#include <string>

#include "ui/widgets/style/Style.h"

namespace klarvesta::viewparts {

// Text for the screen: UTF-8 decoded; bytes that are not UTF-8 show as U+FFFD.
QString text(const std::string& utf8);

// A plain-text label in `font`; `wraps` lets it take as many lines as it needs.
QLabel* label(const QString& text, const QFont& font, bool wraps = false);
QLabel* label(const QString& text, style::TextStyle textStyle, bool wraps = false);
// A plain-text label in a text style and colour.
QLabel* label(const QString& text, style::TextStyle textStyle, const QColor& color, bool wraps = false);
// The same with an object name, by which tests and style sheets find it.
QLabel* namedLabel(const QString& text, style::TextStyle textStyle, const QColor& color, const char* name,
                   bool wraps = false);
// A label whose text the user can select and copy (paths).
QLabel* selectableLabel(const QString& text, style::TextStyle textStyle);

// A label with the drawn symbol `symbol` before it, as high as a line of `textStyle`.
QHBoxLayout* symbolLabel(const std::string& symbol, const QString& text, style::TextStyle textStyle);

// The column of a sheet or settings pane: `owner` gets the window title and a fixed width, the
// column the sheet margin and `blockSpacing`, and the title as its first line.
QVBoxLayout* titledColumn(QWidget* owner, const QString& title, int width, int blockSpacing);

// Draws the widget's text in the secondary colour.
void setSecondary(QWidget* widget);

// A button in the small control size.
QPushButton* smallButton(const QString& title);

// Removes every row of `rows`. A row goes later, not at once: its button may be the one
// whose press is being handled.
void removeRows(QVBoxLayout* rows);

}  // namespace klarvesta::viewparts
