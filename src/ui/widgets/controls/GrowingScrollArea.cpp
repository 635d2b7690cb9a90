#include "ui/widgets/controls/GrowingScrollArea.h"

#include <QAccessibleWidget>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/widgets/accessibility/AccessibleInterfaces.h"
#include "ui/widgets/controls/FocusKeptInView.h"
#include "ui/widgets/focusorder/FocusRing.h"

namespace klarvesta {

namespace {

// The area as a screen reader sees it: a list of what it holds, named by its accessible name.
class AccessibleScrolledList : public QAccessibleWidget {
public:
    explicit AccessibleScrolledList(GrowingScrollArea* area) : QAccessibleWidget(area, QAccessible::List) {}
};

}  // namespace

GrowingScrollArea::GrowingScrollArea(int maximumHeight, QWidget* parent) : QScrollArea(parent) {
    accessibility::presentWith<GrowingScrollArea, AccessibleScrolledList>();
    setWidgetResizable(true);
    setMaximumHeight(maximumHeight);
    new FocusKeptInView(this);
}

void GrowingScrollArea::ringWhenFocused() {
    style::ringWhenFocused(this);
    const int room = style::kFocusRingRoom;
    setViewportMargins(room, room, room, room);
}

int GrowingScrollArea::contentWidth() const {
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
    const QMargins margins = viewportMargins();
    return std::max(1, width() - 2 * frameWidth() - bar - margins.left() - margins.right());
}

QSize GrowingScrollArea::sizeHint() const {
    const QSize standard = QScrollArea::sizeHint();
    const QWidget* content = widget();
    // Before the area has its width, its content's height is not known: measuring it at a
    // guessed width costs as much as at the right one (every row of a long list), for nothing.
    if (!content || !testAttribute(Qt::WA_Resized)) return standard.boundedTo(maximumSize());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(contentWidth()) : content->sizeHint().height();
    const QMargins margins = viewportMargins();
    return {standard.width(), std::min(maximumHeight(), height + 2 * frameWidth() + margins.top() + margins.bottom())};
}

void GrowingScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The content wraps to the new width: its height, and so this area's, changes with it.
    if (event->oldSize().width() != event->size().width()) updateGeometry();
}

bool GrowingScrollArea::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::viewportEvent(event);
}

}  // namespace klarvesta
