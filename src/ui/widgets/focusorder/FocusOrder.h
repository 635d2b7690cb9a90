#pragma once
// Tab goes through a view's controls in the order they are shown: top to bottom, and left to
// right within a line. Qt's own order is the order in which widgets joined the window, which
// rows and sections rebuilt later break; this puts it right again after each rebuild.
#include <QWidget>

namespace klarvesta::focusorder {

// Tab can stop at `widget` (its focus policy takes Tab, and no proxy takes the focus for it).
bool takesTab(const QWidget* widget);
// The same, and it is shown and enabled: Tab reaches it now.
bool isTabStopNow(const QWidget* widget);

// Chains the controls that Tab reaches inside `root` (hidden ones too, for when they show) in
// layout order after the first of them: each layout's items in turn (a grid's by row, then
// column), a scroll area's content, and the built entries of a lazy column after the column.
void followLayout(QWidget* root);

}  // namespace klarvesta::focusorder
