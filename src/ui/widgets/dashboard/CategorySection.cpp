/*
 * Builds one dashboard section: a half-transparent rounded card holding a header row and a body.
 * For dormant plug-ins the body holds plug-in groups, and for every other category it holds folder
 * rows; either way they sit in a LazyColumn that is given a count, a height function and a
 * factory. State lives in the Dashboard. Collapse, group expansion and selection are read from it
 * and written back to it, and the Dashboard answers by calling showCollapsed, refreshSelection and
 * viewShowing on the matching section. The header is built before the body, which sets chevron_
 * and checkbox_ before anything can use them.
 */
#include "ui/widgets/dashboard/CategorySection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "model/ByteSizeText.h"
#include "ui/widgets/accessibility/AccessibleNames.h"
#include "ui/widgets/sheets/AudioWorkstationsView.h"
#include "ui/widgets/controls/CheckBox.h"
#include "ui/widgets/dashboard/Dashboard.h"
#include "ui/widgets/dashboard/DashboardCards.h"
#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/controls/LazyColumn.h"
#include "ui/widgets/controls/PlainButton.h"
#include "ui/widgets/dashboard/PluginGroupView.h"
#include "ui/widgets/controls/RoundedBackground.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/symbols/SymbolIcons.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {

namespace {

using style::TextStyle;

constexpr int kCollapseMilliseconds = 200;

// A vertical layout on `owner` with no margins except `leadingIndent` on the left, which indents a
// section body.
QVBoxLayout* column(QWidget* owner, int spacing, int leadingIndent = 0) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(leadingIndent, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

// What the collapse button does next, with the category it does it to.
void CategorySection::nameCollapseButton(QWidget* button, bool collapsed) const {
    button->setAccessibleName(accessibility::disclosureName(!collapsed, viewparts::text(title(category_))));
}

CategorySection::CategorySection(Dashboard& dashboard, CleanupCategory category, std::vector<int> indices,
                                 QWidget* parent)
    : QWidget(parent), dashboard_(dashboard), category_(category), indices_(std::move(indices)) {
    // The object name is "section_" followed by the category's raw value, so each section can be
    // found by its category.
    setObjectName(QStringLiteral("section_%1").arg(viewparts::text(rawValue(category))));
    // The card is the window background at half opacity with 12-pixel corners; the section only
    // holds it in a margin-free column.
    auto* background = new style::RoundedBackground(style::withOpacity(style::windowBackground(), 0.5), 12);
    column(this, 0)->addWidget(background);
    QVBoxLayout* layout = column(background, spacing::kSectionContentSpacing);
    layout->setContentsMargins(spacing::kSectionPadding, spacing::kSectionPadding, spacing::kSectionPadding,
                               spacing::kSectionPadding);
    layout->addWidget(headerRow());
    body_ = body();
    layout->addWidget(body_);
    // Only once it has a parent: a widget without one shown is a window of its own.
    body_->setVisible(!dashboard_.isCollapsed(category_));
}

// Animates the body's maximumHeight. A running animation is stopped first, and because it was
// started with DeleteWhenStopped, stopping it deletes it and the QPointer turns null.
void CategorySection::showCollapsed(bool collapsed) {
    chevron_->setPixmap(symbols::pixmap(collapsed ? "chevron.right" : "chevron.down", style::secondaryText(), 11));
    nameCollapseButton(chevron_->parentWidget(), collapsed);
    if (animation_) animation_->stop();
    const int fullHeight = body_->sizeHint().height();
    animation_ = new QPropertyAnimation(body_, "maximumHeight", this);
    animation_->setDuration(kCollapseMilliseconds);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    // Closing a body 300 pixels high animates from 300 to 0. Opening always animates from 0 to the
    // size hint, which was read before the height is clamped below.
    animation_->setStartValue(collapsed ? body_->height() : 0);
    animation_->setEndValue(collapsed ? 0 : fullHeight);
    if (!collapsed) {
        // Clamped to 0 before it is shown, so the body does not flash at full height before the
        // animation starts.
        body_->setMaximumHeight(0);
        body_->show();
    }
    // At the end the body is hidden if it was closed, and in both cases the height cap is lifted
    // so that later content can resize it. The connection uses body_ as its context, so it is
    // dropped if the body is destroyed first.
    connect(animation_, &QPropertyAnimation::finished, body_, [body = body_, collapsed] {
        body->setVisible(!collapsed);
        body->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* CategorySection::headerRow() {
    // The values give the total, the checkbox state and the unrestricted findings; the checkbox is
    // enabled only when some finding is unrestricted.
    const CategorySectionValues values = categorySectionValues(dashboard_.items(), indices_);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(spacing::kSectionHeaderHorizontalPadding, spacing::kSectionHeaderVerticalPadding,
                               spacing::kSectionHeaderHorizontalPadding, spacing::kSectionHeaderVerticalPadding);
    layout->setSpacing(spacing::kSectionHeaderSpacing);
    // Stretch 1 gives the collapse button the row's free width, which pushes the total and the
    // checkbox to the right edge.
    layout->addWidget(collapseButton(), 1, Qt::AlignVCenter);
    // Only the aerial-wallpaper section gets the wallpaper-settings button.
    if (category_ == CleanupCategory::aerialWallpapers)
        layout->addWidget(makeWallpaperSettingsButton([this] { dashboard_.openWallpaperSettings(); }));
    layout->addWidget(totalCapsule(values.total), 0, Qt::AlignVCenter);
    layout->addWidget(categoryCheckbox(values.checkboxValue, !values.unrestricted.empty()), 0, Qt::AlignVCenter);
    return row;
}

QWidget* CategorySection::collapseButton() {
    // The chevron, icon, title and description all sit inside one plain button, so a click
    // anywhere on them toggles the section.
    const bool collapsed = dashboard_.isCollapsed(category_);
    auto* button = new style::PlainButton;
    button->setObjectName("collapseButton");
    auto* label = new QHBoxLayout(button);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(spacing::kSectionTitleSpacing);
    // chevron_ is kept so that showCollapsed can swap its pixmap. Its parent, this button, is what
    // viewShowing returns for a collapsed section.
    chevron_ = symbols::symbolLabel(collapsed ? "chevron.right" : "chevron.down", style::secondaryText(), 11);
    // A fixed width keeps the title in place whichever chevron is shown.
    chevron_->setFixedWidth(14);
    label->addWidget(chevron_);
    label->addWidget(symbols::symbolLabel(icon(category_), style::color(color(category_)), 16));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(spacing::kTightLineSpacing);
    auto* title = new QLabel(viewparts::text(klarvesta::title(category_)));
    title->setObjectName("sectionTitle");
    title->setFont(style::font(TextStyle::title3, QFont::Bold));
    auto* description = new QLabel(viewparts::text(categoryDescription(category_)));
    description->setObjectName("sectionDescription");
    description->setWordWrap(true);
    style::styleLabel(description, TextStyle::caption2, style::secondaryText());
    texts->addWidget(title);
    texts->addWidget(description);
    label->addLayout(texts, 1);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    nameCollapseButton(button, collapsed);
    button->setAccessibleDescription(description->text());
    // The lambda captures the Dashboard and the category, not this section, and the button is its
    // context, so the connection ends with the button. A click only flips the Dashboard's state;
    // the Dashboard then calls showCollapsed on the matching section.
    const CleanupCategory category = category_;
    Dashboard& dashboard = dashboard_;
    connect(button, &QAbstractButton::clicked, button, [&dashboard, category] { dashboard.toggleCollapsed(category); });
    return button;
}

QWidget* CategorySection::totalCapsule(std::int64_t total) {
    QLabel* capsule = style::capsuleLabel(viewparts::text(formatByteCount(total)), style::systemFont(13, QFont::DemiBold, true),
                                          style::color(color(category_)), 0.12, spacing::kTotalCapsuleHorizontalPadding,
                                          spacing::kTotalCapsuleVerticalPadding);
    capsule->setObjectName("sectionTotal");
    return capsule;
}

QWidget* CategorySection::categoryCheckbox(bool value, bool enabled) {
    auto* box = new style::CheckBox;
    // Kept for refreshSelection, which updates the checkbox without re-emitting toggled.
    checkbox_ = box;
    box->setObjectName("categoryCheckbox");
    box->setAccessibleName(accessibility::actionName(accessibility::kSelect, viewparts::text(title(category_))));
    box->setChecked(value);
    box->setEnabled(enabled);
    box->setToolTip(viewparts::text(categoryCheckboxTooltip(category_)));
    // A user toggle sets the selection of all the section's findings through the Dashboard, which
    // leaves restricted findings deselected even when `checked` is true.
    connect(box, &QCheckBox::toggled, this, [this](bool checked) { dashboard_.setSelection(checked, indices_); });
    return box;
}

void CategorySection::refreshSelection() {
    const CategorySectionValues values = categorySectionValues(dashboard_.items(), indices_);
    // Signals are blocked so that setting the state does not reach setSelection and write back to
    // the model; the blocker lifts at the end of the function.
    const QSignalBlocker quiet(checkbox_);
    checkbox_->setChecked(values.checkboxValue);
    checkbox_->setEnabled(!values.unrestricted.empty());
}

QWidget* CategorySection::body() {
    return category_ == CleanupCategory::dormantPlugins ? pluginGroupsBody() : rowsBody();
}

QWidget* CategorySection::pluginGroupsBody() {
    auto* body = new QWidget;
    body->setObjectName("sectionBody");
    QVBoxLayout* layout = column(body, spacing::kPluginBodySpacing);
    // The plug-in body opens with the audio-workstation view, followed by the indented group
    // column.
    layout->addWidget(new AudioWorkstationsView(dashboard_.model()));
    auto* groups = new QWidget;
    column(groups, 0, spacing::kSectionBodyIndent)->addWidget(pluginGroupColumn());
    layout->addWidget(groups);
    return body;
}

// The groups in display order, those without plug-in metadata left out (they show nothing).
LazyColumn* CategorySection::pluginGroupColumn() {
    const std::vector<FolderItem>& items = dashboard_.items();
    std::vector<AudioPluginGroup> sorted = makeGroups(groupIndices(indices_, items), items);
    sortPluginGroups(sorted);
    // The kept groups are moved into a shared vector, shared by groups_ and by the height and make
    // lambdas that the LazyColumn holds after this call returns.
    auto groups = std::make_shared<std::vector<AudioPluginGroup>>();
    for (AudioPluginGroup& group : sorted)
        if (groupRepresentative(group, items)) groups->push_back(std::move(group));
    // One view is built from the first group only to measure the closed height, and unique_ptr
    // deletes it at once. The height function uses that value for every closed group; with no
    // groups it stays 0 and nothing is built.
    int collapsedHeight = 0;
    if (!groups->empty()) {
        std::unique_ptr<PluginGroupView> sample(PluginGroupView::make(dashboard_, groups->front()));
        collapsedHeight = sample->collapsedHeight();
    }
    Dashboard& dashboard = dashboard_;
    // An open group's height is the closed height, plus the members' top margin, plus each member
    // row's height, plus the spacing between members but not before the first. Example: closed 44,
    // margin 8, two rows of 30 and spacing 4 give 44+8+30+30+4 = 116.
    auto height = [&dashboard, groups, collapsedHeight](int index, int width) {
        const AudioPluginGroup& group = (*groups)[index];
        if (!dashboard.isGroupExpanded(group.id)) return collapsedHeight;
        // Member rows are narrower than the column by the group's padding on both sides and by the
        // member indent.
        const int rowWidth = width - 2 * spacing::kPluginGroupPadding - spacing::kPluginMemberIndent;
        int height = collapsedHeight + spacing::kPluginMemberTopMargin;
        for (std::size_t member = 0; member < group.indices.size(); ++member)
            height += dashboard.rowHeight(group.indices[member], rowWidth, true) +
                      (member ? spacing::kPluginMemberSpacing : 0);
        return height;
    };
    auto make = [&dashboard, groups](int index) -> QWidget* { return PluginGroupView::make(dashboard, (*groups)[index]); };
    auto* column = new LazyColumn(static_cast<int>(groups->size()), spacing::kPluginGroupSpacing, height, make);
    column->setAccessibleName(viewparts::text(title(category_)));
    column_ = column;
    groups_ = groups;
    return column;
}

QWidget* CategorySection::rowsBody() {
    auto* body = new QWidget;
    body->setObjectName("sectionBody");
    Dashboard& dashboard = dashboard_;
    // The lambdas hold their own shared copy of the positions and no pointer to this section.
    auto positions = std::make_shared<const std::vector<int>>(indices_);
    auto height = [&dashboard, positions](int index, int width) {
        return dashboard.rowHeight((*positions)[index], width, false);
    };
    auto make = [&dashboard, positions](int index) -> QWidget* { return dashboard.folderRow((*positions)[index]); };
    auto* rows = new LazyColumn(static_cast<int>(positions->size()), spacing::kFolderRowSpacing, height, make);
    rows->setAccessibleName(viewparts::text(title(category_)));
    column(body, 0, spacing::kSectionBodyIndent)->addWidget(rows);
    column_ = rows;
    return body;
}

QWidget* CategorySection::viewShowing(int position) {
    const auto at = std::find(indices_.begin(), indices_.end(), position);
    if (at == indices_.end()) return nullptr;
    if (dashboard_.isCollapsed(category_)) return chevron_->parentWidget();
    // With plain rows, the entry index is the finding's place in indices_: position 17, third in
    // indices_, gives entry 2.
    if (!groups_) return column_->entry(static_cast<int>(at - indices_.begin()));
    for (std::size_t index = 0; index < groups_->size(); ++index) {
        const std::vector<int>& members = (*groups_)[index].indices;
        if (std::find(members.begin(), members.end(), position) == members.end()) continue;
        QWidget* group = column_->entry(static_cast<int>(index));
        if (!group) return nullptr;
        for (auto* row : group->findChildren<FolderRow*>())
            if (row->item().path == dashboard_.items()[position].path) return row;
        return group;
    }
    return nullptr;
}

}  // namespace klarvesta
