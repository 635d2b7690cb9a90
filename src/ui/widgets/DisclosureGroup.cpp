/*
 * A flat title button with an arrow sits above a content widget, which the owner fills through
 * contentLayout. Clicks on the title flip the state through setExpanded. That swaps the arrow,
 * shows or hides the content and emits expandedChanged, but only on a real change.
 */
#include "ui/widgets/DisclosureGroup.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace klarvesta {

DisclosureGroup::DisclosureGroup(const QString& title, QWidget* parent)
    : QWidget(parent), titleButton_(new QToolButton), content_(new QWidget), contentLayout_(new QVBoxLayout) {
    titleButton_->setObjectName("disclosureTitle");
    titleButton_->setText(title);
    titleButton_->setAutoRaise(true);
    titleButton_->setArrowType(Qt::RightArrow);
    titleButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    content_->setLayout(contentLayout_);
    // The content starts hidden to match expanded_ starting false.
    content_->setVisible(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleButton_, 0, Qt::AlignLeft);
    column->addWidget(content_);

    connect(titleButton_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
}

void DisclosureGroup::setTitle(const QString& title) { titleButton_->setText(title); }

QString DisclosureGroup::title() const { return titleButton_->text(); }

void DisclosureGroup::setExpanded(bool expanded) {
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    titleButton_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(expanded);
    emit expandedChanged(expanded);
}

}  // namespace klarvesta
