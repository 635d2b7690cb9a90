#include "ui/widgets/app/HeldFocus.h"

#include "ui/widgets/focusorder/FocusOrder.h"

namespace klarvesta {

namespace {

// The nearest control before `control` in the Tab order, inside `area`.
QWidget* tabStopBefore(QWidget* control, const QWidget* area) {
    for (QWidget* widget = control->previousInFocusChain(); widget != control; widget = widget->previousInFocusChain())
        if (area->isAncestorOf(widget) && focusorder::isTabStopNow(widget)) return widget;
    return nullptr;
}

}  // namespace

void HeldFocus::hold(QWidget* control, const Dashboard& dashboard) {
    // A control whose focus is held already keeps its place in the note.
    if (holding_ && control == holder_) return;
    control_ = control;
    finding_ = dashboard.findingFocusOf(control);
    holding_ = true;
    holder_->setFocus(Qt::OtherFocusReason);
}

bool HeldFocus::giveBack(Dashboard& dashboard) {
    if (!holding_) return true;
    if (holder_->window()->focusWidget() != holder_) {  // the user moved the focus meanwhile
        holding_ = false;
        return true;
    }
    QWidget* place = target(dashboard);
    if (!place) return false;
    holding_ = false;
    place->setFocus(Qt::OtherFocusReason);
    return true;
}

QWidget* HeldFocus::target(Dashboard& dashboard) const {
    if (finding_) {
        // The old row may still be on screen until the new rows are built.
        if (!dashboard.showsCurrentItems()) return nullptr;
        if (dashboard.items().empty()) return holder_;  // no finding left: the focus stays put
        if (control_ && focusorder::isTabStopNow(control_) && dashboard.findingFocusOf(control_)) return control_;
        return dashboard.controlFor(*finding_);
    }
    if (!control_) return nullptr;
    if (focusorder::isTabStopNow(control_)) return control_;
    return tabStopBefore(control_, holder_);
}

}  // namespace klarvesta
