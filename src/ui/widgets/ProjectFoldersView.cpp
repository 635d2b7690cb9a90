/*
 * Builds the project folders panel as one column: a header with the folder chooser button, an
 * explanation, one row per chosen folder, a collapsible group of excluded paths, a hint, and a
 * collapsible group of scan warnings. Every list is read from the ContentView and rebuilt whole
 * when one of its change signals fires, and every row button hands its row's path back to a
 * ContentView action. The constructor creates the widgets first and fills them only at the end,
 * because the fill methods use choose_, folderRows_, exclusions_ and warningsText_.
 */
#include "ui/widgets/ProjectFoldersView.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/ContentView.h"
#include "ui/widgets/AccessibleNames.h"
#include "ui/widgets/DisclosureGroup.h"
#include "ui/widgets/FocusOrder.h"
#include "ui/widgets/RowFocus.h"
#include "ui/widgets/Spacing.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/ViewParts.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kHeader = "Project Folders";
const char* const kChooseFolders = "Choose Projects Folder\u2026";
const char* const kExplanation =
    "Find dependencies and recognized web, Android debug, and Xcode build outputs in your chosen folders. "
    "Results start unchecked. Removing a folder here only stops scanning it.";
const char* const kRemove = "Remove";
const char* const kIncludeAgain = "Include Again";
const char* const kHint = "Right-click a finding to exclude it from future scans.";

constexpr int kWarningsMaximumHeight = 140;

}  // namespace

ProjectFoldersView::ProjectFoldersView(ContentView& contentView, QWidget* parent)
    : QWidget(parent), contentView_(contentView), folderRows_(new QVBoxLayout),
      exclusions_(new DisclosureGroup({})) {
    // Built before the column so that warningsText_ is already set when showWarnings runs at the
    // end of the constructor.
    warnings_ = buildWarningsGroup();
    auto* column = new QVBoxLayout(this);
    column->setSpacing(spacing::kPanelSpacing);
    column->setContentsMargins(spacing::kPanelMargin, spacing::kPanelMargin, spacing::kPanelMargin, spacing::kPanelMargin);
    column->addLayout(buildHeader());
    QLabel* explanation = viewparts::label(kExplanation, TextStyle::caption, true);
    viewparts::setSecondary(explanation);
    column->addWidget(explanation);
    folderRows_->setSpacing(spacing::kPanelSpacing);
    column->addLayout(folderRows_);
    exclusions_->setObjectName("exclusions");
    column->addWidget(exclusions_);
    QLabel* hint = viewparts::label(kHint, TextStyle::caption, true);
    viewparts::setSecondary(hint);
    column->addWidget(hint);
    column->addWidget(warnings_);
    column->addStretch();

    connect(&contentView_, &ContentView::projectFoldersChanged, this, &ProjectFoldersView::showFolders);
    connect(&contentView_, &ContentView::excludedPathsChanged, this, &ProjectFoldersView::showExclusions);
    // Both warning signals go to showWarnings, because it merges scan and project warnings into
    // one list and must redraw when either one changes.
    connect(&contentView_, &ContentView::scanWarningsChanged, this, &ProjectFoldersView::showWarnings);
    connect(&contentView_, &ContentView::projectWarningsChanged, this, &ProjectFoldersView::showWarnings);
    // The first fill: the signals only report later changes, so without these calls the panel
    // would start empty.
    showFolders();
    showExclusions();
    showWarnings();
}

// For example, 3 gives "3 scan warning(s)" and 0 gives "0 scan warning(s)", though the group is
// hidden then.
std::string ProjectFoldersView::warningsTitle(std::size_t count) {
    return std::to_string(count) + " scan warning(s)";
}

std::string ProjectFoldersView::exclusionsTitle(std::size_t count) {
    return "Excluded from Scans (" + std::to_string(count) + ")";
}

// Puts "\n\n" before every item but the first, so {"a", "b"} becomes "a\n\nb", a single item stays
// unchanged and an empty list gives an empty string.
std::string ProjectFoldersView::joinedWarnings(const std::vector<std::string>& warnings) {
    std::string joined;
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (i > 0) joined += "\n\n";
        joined += warnings[i];
    }
    return joined;
}

QLayout* ProjectFoldersView::buildHeader() {
    QHBoxLayout* header = viewparts::symbolLabel("folder.badge.gearshape", kHeader, TextStyle::headline);
    header->addStretch();
    choose_ = new QPushButton(kChooseFolders);
    choose_->setFont(style::font(TextStyle::body));
    // Kept from becoming an auto-default button, which a dialog would fire on Return.
    choose_->setAutoDefault(false);
    connect(choose_, &QPushButton::clicked, &contentView_, &ContentView::chooseProjectFolders);
    header->addWidget(choose_);
    return header;
}

DisclosureGroup* ProjectFoldersView::buildWarningsGroup() {
    auto* group = new DisclosureGroup({});
    group->setObjectName("warnings");
    style::setTextColor(group, style::color(style::NamedColor::orange));
    warningsText_ = viewparts::selectableLabel({}, TextStyle::caption);
    warningsText_->setObjectName("warningsText");
    warningsText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setWidget(warningsText_);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(kWarningsMaximumHeight);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the text in it
    group->contentLayout()->addWidget(scroll);
    return group;
}

void ProjectFoldersView::fillPathRows(QVBoxLayout* rows, const std::vector<std::string>& paths,
                                      const QString& action, void (ContentView::*onPress)(const std::string&)) {
    // Every old row is taken out first, so repeated calls leave exactly one row per current path.
    viewparts::removeRows(rows);
    for (const auto& path : paths) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(viewparts::selectableLabel(viewparts::text(path), TextStyle::caption), 1);
        QPushButton* button = viewparts::smallButton(action);
        button->setAccessibleName(accessibility::actionName(action, viewparts::text(path)));
        // The row's own bytes: a path that is not UTF-8 is passed on exactly as stored.
        connect(button, &QPushButton::clicked, this, [this, path, onPress] { (contentView_.*onPress)(path); });
        line->addWidget(button);
        rows->addWidget(row);
    }
    // The rows are new widgets on every call, so the tab order is set again after each rebuild.
    focusorder::followLayout(this);
}

void ProjectFoldersView::showFolders() {
    // Created before the rows are replaced and asked to restore afterwards, with choose_ passed as
    // the alternative widget.
    const RowFocus focus(folderRows_, this);
    fillPathRows(folderRows_, contentView_.projectFolders(), kRemove, &ContentView::removeProjectFolder);
    focus.restore(choose_);
}

void ProjectFoldersView::showExclusions() {
    const auto& paths = contentView_.excludedPaths();
    const RowFocus focus(exclusions_->contentLayout(), this);
    fillPathRows(exclusions_->contentLayout(), paths, kIncludeAgain, &ContentView::restoreExcludedPath);
    exclusions_->setTitle(viewparts::text(exclusionsTitle(paths.size())));
    // A group that goes away comes back collapsed.
    if (paths.empty()) exclusions_->setExpanded(false);
    exclusions_->setVisible(!paths.empty());
    // With no exclusions the group is hidden, so the chooser button is passed to restore instead
    // of the group's toggle.
    focus.restore(paths.empty() ? static_cast<QWidget*>(choose_) : exclusions_->toggleButton());
}

void ProjectFoldersView::showWarnings() {
    std::vector<std::string> all = contentView_.scanWarnings();
    const auto& projectWarnings = contentView_.projectWarnings();
    // Scan warnings come first and project warnings after them, in a copied list; the model's own
    // lists are left untouched.
    all.insert(all.end(), projectWarnings.begin(), projectWarnings.end());
    warnings_->setTitle(viewparts::text(warningsTitle(all.size())));
    warningsText_->setText(viewparts::text(joinedWarnings(all)));
    // As with the exclusions, an empty list collapses the group before hiding it.
    if (all.empty()) warnings_->setExpanded(false);
    warnings_->setVisible(!all.empty());
}

}  // namespace klarvesta
