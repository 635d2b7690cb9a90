/*
 * Builds one plug-in group's block. make() finds the metadata for the heading and gives nullptr
 * for a group without any. The constructor wraps a DisclosureGroup in a rounded background. The
 * block's open state is read from the Dashboard by group id and written back there on each change.
 * While the block is open, showMembers fetches each member's FolderRow from the dashboard by
 * position and puts it in the content. On closing, the rows are removed again.
 */
#include "ui/widgets/dashboard/PluginGroupView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "model/ByteSizeText.h"
#include "ui/widgets/dashboard/Dashboard.h"
#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/wrapping/ElidedLabel.h"
#include "ui/widgets/focusorder/FocusOrder.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/controls/RoundedBackground.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {

namespace {

using style::TextStyle;

QLabel* label(const std::string& text, TextStyle textStyle, const QColor& color, const char* name) {
    return viewparts::namedLabel(viewparts::text(text), textStyle, color, name);
}

// A heading line shortened in the middle when the block is too narrow for it.
QLabel* elidedLabel(const std::string& text, TextStyle textStyle, const QColor& color, const char* name) {
    auto* elided = new ElidedLabel(viewparts::text(text));
    elided->setObjectName(name);
    style::styleLabel(elided, textStyle, color);
    return elided;
}

}  // namespace

PluginGroupView* PluginGroupView::make(Dashboard& dashboard, const AudioPluginGroup& group) {
    // The representative is picked from the dashboard's current findings at the group's member
    // positions. It is used only to build the heading and is not kept by the block.
    std::optional<AudioPluginMetadata> representative = groupRepresentative(group, dashboard.items());
    if (!representative) return nullptr;
    return new PluginGroupView(dashboard, group, *representative);
}

PluginGroupView::PluginGroupView(Dashboard& dashboard, AudioPluginGroup group,
                                 const AudioPluginMetadata& representative)
    : dashboard_(dashboard), group_(std::move(group)) {
    setObjectName("pluginGroup");
    auto* background = new style::RoundedBackground(style::withOpacity(style::controlBackground(), 0.6), 8);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto* inner = new QVBoxLayout(background);
    inner->setContentsMargins(spacing::kPluginGroupPadding, spacing::kPluginGroupPadding, spacing::kPluginGroupPadding,
                              spacing::kPluginGroupPadding);

    // The open state comes from the dashboard, so a block built again for the same group id opens
    // the way it was left.
    const bool expanded = dashboard_.isGroupExpanded(group_.id);
    disclosure_ = new DisclosureGroup(pluginGroupLabel(representative), expanded);
    // Screen readers get just the product name as the title, though the visible heading also shows
    // the vendor line, formats and total.
    disclosure_->setAccessibleTitle(viewparts::text(representative.product));
    disclosure_->contentLayout()->setContentsMargins(spacing::kPluginMemberIndent, spacing::kPluginMemberTopMargin, 0, 0);
    disclosure_->contentLayout()->setSpacing(spacing::kPluginMemberSpacing);
    // The members are filled in here for the initial state. The disclosure is built before the
    // handler below is connected, so the handler only runs for later changes.
    showMembers(expanded);
    connect(disclosure_, &DisclosureGroup::expandedChanged, this, [this](bool open) {
        // The state is stored on the dashboard before the rows are rebuilt, so it survives a
        // rebuild of the block.
        dashboard_.setGroupExpanded(group_.id, open);
        showMembers(open);
    });
    inner->addWidget(disclosure_);
}

// The closed heading plus the top and bottom padding. The outer margins are zero, so nothing else
// adds to it.
int PluginGroupView::collapsedHeight() const { return disclosure_->headingHeight() + 2 * spacing::kPluginGroupPadding; }

void PluginGroupView::showMembers(bool open) {
    // Clearing first keeps repeated openings from adding a member twice; when closing, this is all
    // that happens.
    viewparts::removeRows(disclosure_->contentLayout());
    if (!open) return;
    for (int position : group_.indices)
        if (FolderRow* row = dashboard_.pluginMemberRow(position)) disclosure_->addContent(row);
    focusorder::followLayout(this);
}

QWidget* PluginGroupView::pluginGroupTitle(const AudioPluginMetadata& representative) {
    auto* title = new QWidget;
    auto* column = new QVBoxLayout(title);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing::kPluginTitleLineSpacing);
    column->addWidget(elidedLabel(representative.product, TextStyle::headline, style::primaryText(), "groupProduct"));
    column->addWidget(
        elidedLabel(pluginGroupVendorLine(representative), TextStyle::caption, style::secondaryText(), "groupVendor"));
    return title;
}

QWidget* PluginGroupView::pluginGroupLabel(const AudioPluginMetadata& representative) {
    auto* heading = new QWidget;
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    // The title takes the free width: its lines are shortened only when the block is narrow.
    row->addWidget(pluginGroupTitle(representative), 1, Qt::AlignVCenter);
    // The formats and the bold total keep their natural widths on the right; only the title
    // stretches.
    row->addWidget(label(pluginGroupFormats(group_, dashboard_.items()), TextStyle::caption, style::secondaryText(),
                         "groupFormats"),
                   0, Qt::AlignVCenter);
    QLabel* total = label(formatByteCount(group_.totalBytes), TextStyle::body, style::primaryText(), "groupTotal");
    total->setFont(style::font(TextStyle::body, QFont::Bold));
    row->addWidget(total, 0, Qt::AlignVCenter);
    return heading;
}

}  // namespace klarvesta
