#include "ui/widgets/controls/GrowingScrollArea.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace klarvesta {

GrowingScrollArea::GrowingScrollArea(int maximumHeight, QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setMaximumHeight(maximumHeight);
}

int GrowingScrollArea::contentWidth() const {
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
    return std::max(1, width() - 2 * frameWidth() - bar);
}

QSize GrowingScrollArea::sizeHint() const {
    const QSize standard = QScrollArea::sizeHint();
    const QWidget* content = widget();
    // Before the area has its width, its content's height is not known: measuring it at a
    // guessed width costs as much as at the right one (every row of a long list), for nothing.
    if (!content || !testAttribute(Qt::WA_Resized)) return standard.boundedTo(maximumSize());
    const int height = content->hasHeightForWidth() ? content->heightForWidth(contentWidth()) : content->sizeHint().height();
    return {standard.width(), std::min(maximumHeight(), height + 2 * frameWidth())};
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
