#pragma once
// Tab goes through a view's controls in the order they are shown: top to bottom, and left to
// right within a line. Qt's own order is the order in which widgets joined the window, which
// rows and sections rebuilt later break; this puts it right again after each rebuild.
#include <QWidget>
#include <vector>

namespace klarvesta::focusorder {

// A widget that places some of its children itself, outside any layout (a lazy column its built
// entries): Tab goes through them in the order it gives, after the widget.
class PlacesChildren {
public:
    virtual std::vector<QWidget*> placedChildren() const = 0;

protected:
    ~PlacesChildren() = default;
};

// Tab can stop at `widget` (its focus policy takes Tab, and no proxy takes the focus for it).
bool takesTab(const QWidget* widget);
// The same, and it is shown and enabled: Tab reaches it now, and the focus can be given to it.
// The one test of every view that looks for a control to focus.
bool isTabStopNow(const QWidget* widget);

// Chains the controls that Tab reaches inside `root` (hidden ones too, for when they show) in
// layout order after the first of them: each layout's items in turn (a grid's by row, then
// column), a scroll area's content, and the children a widget places itself after it.
void followLayout(QWidget* root);

}  // namespace klarvesta::focusorder
