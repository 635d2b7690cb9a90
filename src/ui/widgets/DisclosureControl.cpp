/*
 * Builds a heading row with a chevron tool button, above a content area that is visible only while
 * the control is expanded. The button's toggled signal and a left click on the heading both go
 * through setExpanded. setExpanded keeps the flag, the button's checked state, the content's
 * visibility and the chevron icon in step, then emits expandedChanged.
 */
#include "ui/widgets/DisclosureControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets/Style.h"
#include "ui/widgets/SymbolIcons.h"

namespace klarvesta {

DisclosureControl::DisclosureControl(QWidget* heading, bool expanded, QWidget* parent)
    : QWidget(parent), expanded_(expanded), toggle_(new QToolButton), heading_(heading), content_(new QWidget) {
    toggle_->setObjectName("disclosureToggle");
    toggle_->setAutoRaise(true);
    toggle_->setCheckable(true);
    toggle_->setChecked(expanded);
    // setExpanded calls setChecked back on the button. Its early return on an unchanged state ends
    // that round trip.
    connect(toggle_, &QToolButton::toggled, this, &DisclosureControl::setExpanded);
    heading_->installEventFilter(this);

    auto* headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(4);
    headingRow->addWidget(toggle_, 0, Qt::AlignVCenter);
    headingRow->addWidget(heading_, 1);

    contentLayout_ = new QVBoxLayout(content_);
    // The content is indented 20 pixels so that it lines up past the chevron.
    contentLayout_->setContentsMargins(20, 4, 0, 0);
    contentLayout_->setSpacing(6);
    content_->setVisible(expanded);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(headingRow);
    column->addWidget(content_);
    updateChevron();
}

void DisclosureControl::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    toggle_->setChecked(expanded);
    content_->setVisible(expanded);
    updateChevron();
    emit expandedChanged(expanded);
}

void DisclosureControl::addContent(QWidget* widget) { contentLayout_->addWidget(widget); }

bool DisclosureControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == heading_ && event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) setExpanded(!expanded_);
        // Any mouse release on the heading is swallowed, right button included, so the heading
        // itself never sees releases while the control is enabled.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DisclosureControl::updateChevron() {
    toggle_->setIcon(symbols::icon(expanded_ ? "chevron.down" : "chevron.right", style::secondaryText(), 12));
}

}  // namespace klarvesta
