#pragma once
// Shift+F10 opens the context menu of the focused control, as the Menu key does, wherever the
// focus is in a window: the control's own menu, else the menu of the nearest view around it
// that has one (a finding's row for its check box).
#include <QWidget>

namespace klarvesta::focusorder {

// Gives `window` the key.
void addContextMenuKey(QWidget* window);

}  // namespace klarvesta::focusorder
