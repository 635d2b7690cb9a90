/*
 * Builds a disclosure group from a chevron button, an optional heading widget and a content widget
 * stacked below the heading row. Both public constructors delegate to the private one, which sets
 * up the button and the content, and then call layOut with or without a heading. After
 * construction, setExpanded is where the state changes: it shows or hides the content, redraws the
 * chevron and emits the change. nameToggle recomputes the chevron's accessible name after every
 * change of title, accessible title or state.
 */
#include "ui/widgets/controls/DisclosureGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widgets/accessibility/AccessibleNames.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/symbols/SymbolIcons.h"

namespace klarvesta {

DisclosureGroup::DisclosureGroup(bool expanded, QWidget* parent)
    : QWidget(parent), expanded_(expanded), toggle_(new QToolButton), content_(new QWidget(this)),
      contentLayout_(new QVBoxLayout(content_)) {
    toggle_->setObjectName("disclosureToggle");
    toggle_->setAutoRaise(true);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click goes through setExpanded, so the content, the chevron and the signal all follow.
    connect(toggle_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    contentLayout_->setContentsMargins(spacing::kDisclosureIndent, spacing::kDisclosureTopMargin, 0, 0);
    contentLayout_->setSpacing(spacing::kDisclosureSpacing);
    // The content has its parent from the start: shown without one, it would be a window.
    content_->setVisible(expanded);
    // This also names the chevron, with an empty title for now; layOut names it again once a title
    // or heading is known.
    updateChevron();
}

DisclosureGroup::DisclosureGroup(const QString& title, bool expanded, QWidget* parent)
    : DisclosureGroup(expanded, parent) {
    toggle_->setText(title);
    toggle_->setFont(style::font(style::TextStyle::body));
    layOut(nullptr);
}

DisclosureGroup::DisclosureGroup(QWidget* heading, bool expanded, QWidget* parent)
    : DisclosureGroup(expanded, parent) {
    heading_ = heading;
    // Clicks on the heading widget are caught in eventFilter and toggle the group.
    heading_->installEventFilter(this);
    layOut(heading_);
}

void DisclosureGroup::layOut(QWidget* heading) {
    auto* headingRow = new QHBoxLayout;
    headingRow_ = headingRow;
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(spacing::kDisclosureHeadingSpacing);
    headingRow->addWidget(toggle_, 0, Qt::AlignVCenter);
    // The heading widget takes the spare width; without one, a stretch pushes the button to the
    // left.
    if (heading) headingRow->addWidget(heading, 1);
    else headingRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(headingRow);
    column->addWidget(content_);
    nameToggle();
}

// This uses the row's size hint rather than the group's, so the value is the same whether the
// content is shown or hidden.
int DisclosureGroup::headingHeight() const { return headingRow_->sizeHint().height(); }

void DisclosureGroup::setTitle(const QString& title) {
    toggle_->setText(title);
    nameToggle();
}

void DisclosureGroup::setAccessibleTitle(const QString& title) {
    accessibleTitle_ = title;
    nameToggle();
}

QString DisclosureGroup::title() const { return toggle_->text(); }

void DisclosureGroup::addContent(QWidget* widget) { contentLayout_->addWidget(widget); }

void DisclosureGroup::setExpanded(bool expanded) {
    // Setting the current state again does nothing and emits nothing.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    content_->setVisible(expanded);
    updateChevron();
    emit expandedChanged(expanded);
}

bool DisclosureGroup::eventFilter(QObject* watched, QEvent* event) {
    // Every release over the heading is consumed while the group is enabled, but only the left
    // button toggles it; a right or middle release never reaches the heading widget. A disabled
    // group passes all events through.
    if (watched == heading_ && event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) setExpanded(!expanded_);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DisclosureGroup::updateChevron() {
    toggle_->setIcon(symbols::icon(expanded_ ? "chevron.down" : "chevron.right", style::secondaryText(), 12));
    nameToggle();
}

void DisclosureGroup::nameToggle() {
    QString title = accessibleTitle_;
    if (title.isEmpty()) title = toggle_->text();
    // The title falls back from the accessible title to the button's text to a label heading's
    // text; with none of these, the name is built from an empty title.
    if (auto* label = qobject_cast<QLabel*>(heading_); title.isEmpty() && label) title = label->text();
    toggle_->setAccessibleName(accessibility::disclosureName(expanded_, title));
}

}  // namespace klarvesta
