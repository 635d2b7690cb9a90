/*
 * Rebuilds a widget tree's Tab chain from what is shown. A depth-first walk collects each widget
 * that takes Tab, putting the widget before its contents. It descends through self-placed
 * children, a scroll area's content or the layout, with grid items sorted by cell. followLayout
 * then links consecutive stops.
 */
#include "ui/widgets/focusorder/FocusOrder.h"

#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>
#include <algorithm>
#include <vector>

namespace klarvesta::focusorder {

bool takesTab(const QWidget* widget) {
    // Tab counts only when every TabFocus bit is set, as with StrongFocus or WheelFocus; a widget
    // with a focus proxy leaves its stop to the proxy.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

bool isTabStopNow(const QWidget* widget) { return takesTab(widget) && widget->isVisible() && widget->isEnabled(); }

namespace {

// Declared ahead because the layout walk below recurses into widgets.
void collect(QWidget* widget, std::vector<QWidget*>& stops);

// The layout's items in the order they are shown.
std::vector<QLayoutItem*> itemsInOrder(QLayout* layout) {
    std::vector<QLayoutItem*> items;
    for (int index = 0; index < layout->count(); ++index) items.push_back(layout->itemAt(index));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        auto cell = [grid](QLayoutItem* item) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(item), &row, &column, &rowSpan, &columnSpan);
            return std::pair(row, column);
        };
        // Stable, so items sharing a cell keep their insertion order; cells (1,0),(0,1),(0,0) sort
        // to (0,0),(0,1),(1,0).
        std::stable_sort(items.begin(), items.end(),
                         [&cell](QLayoutItem* a, QLayoutItem* b) { return cell(a) < cell(b); });
    }
    return items;
}

void collect(QLayout* layout, std::vector<QWidget*>& stops) {
    for (QLayoutItem* item : itemsInOrder(layout)) {
        if (QWidget* widget = item->widget())
            collect(widget, stops);
        else if (QLayout* inner = item->layout())
            collect(inner, stops);
    }
}

void collect(QWidget* widget, std::vector<QWidget*>& stops) {
    if (takesTab(widget)) stops.push_back(widget);
    // Only one source of children is walked: a widget that places children itself has its layout
    // ignored.
    if (const auto* placing = dynamic_cast<const PlacesChildren*>(widget)) {
        for (QWidget* child : placing->placedChildren()) collect(child, stops);
    } else if (auto* area = qobject_cast<QScrollArea*>(widget)) {
        if (area->widget()) collect(area->widget(), stops);
    } else if (QLayout* layout = widget->layout()) {
        collect(layout, stops);
    }
}

}  // namespace

void followLayout(QWidget* root) {
    std::vector<QWidget*> stops;
    collect(root, stops);
    // With zero or one stop, no order is set.
    for (std::size_t index = 1; index < stops.size(); ++index) QWidget::setTabOrder(stops[index - 1], stops[index]);
}

}  // namespace klarvesta::focusorder
