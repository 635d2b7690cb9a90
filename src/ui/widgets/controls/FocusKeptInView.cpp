#include "ui/widgets/controls/FocusKeptInView.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace klarvesta {

FocusKeptInView::FocusKeptInView(QScrollArea* area) : QObject(area), area_(area) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
    // Actions are what the user does: a wheel turn, a drag, a key; programmatic scrolls are not.
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        connect(bar, &QScrollBar::actionTriggered, this, &FocusKeptInView::stopFollowing);
        // The content grew or shrank: a place that could not be scrolled to before may be now.
        connect(bar, &QScrollBar::rangeChanged, this, [this] {
            if (followed_) scrollFollowedIntoView();
        });
    }
}

void FocusKeptInView::follow(QWidget* focus) {
    if (focus == followed_) return;
    stopFollowing();
    QWidget* content = area_->widget();
    if (!focus || !content || !content->isAncestorOf(focus)) return;
    followed_ = focus;
    for (QWidget* part = focus; part != content; part = part->parentWidget()) {
        part->installEventFilter(this);
        watched_.emplace_back(part);
    }
}

void FocusKeptInView::stopFollowing() {
    for (const QPointer<QWidget>& part : watched_)
        if (part) part->removeEventFilter(this);
    watched_.clear();
    followed_ = nullptr;
}

bool FocusKeptInView::eventFilter(QObject* watched, QEvent* event) {
    if (followed_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) scrollFollowedIntoView();
    return QObject::eventFilter(watched, event);
}

void FocusKeptInView::scrollFollowedIntoView() {
    if (!followed_ || !followed_->hasFocus()) return stopFollowing();
    area_->ensureWidgetVisible(followed_);
}

}  // namespace klarvesta
