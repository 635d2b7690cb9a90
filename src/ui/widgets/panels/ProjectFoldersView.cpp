/*
 * Builds the project folders panel. It holds a header with the choose button, one eagerly built
 * row per chosen folder, a collapsible group whose excluded paths are built lazily, a hint, and a
 * collapsible warnings list. Each part is redrawn from ContentView when its signal fires, and once
 * at construction. Folder rows keep the focus through RowFocus. The lazy exclusion rows are not a
 * layout, so the panel parks and restores that focus itself, over the rows already built.
 */
#include "ui/widgets/panels/ProjectFoldersView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "ui/ContentView.h"
#include "ui/widgets/accessibility/AccessibleNames.h"
#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/focusorder/FocusOrder.h"
#include "ui/widgets/controls/LazyColumn.h"
#include "ui/widgets/focusorder/RowFocus.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"
#include "ui/widgets/wrapping/WrappedText.h"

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

// Caps the height of the warnings scroll area in pixels; longer text scrolls.
constexpr int kWarningsMaximumHeight = 140;

}  // namespace

ProjectFoldersView::ProjectFoldersView(ContentView& contentView, QWidget* parent)
    : QWidget(parent), contentView_(contentView), folderRows_(new QVBoxLayout),
      exclusions_(new DisclosureGroup({})) {
    // Built before the layout; buildExclusionRows needs exclusions_, which the initializer list
    // has already made.
    warnings_ = buildWarningsGroup();
    exclusionRows_ = buildExclusionRows();
    // The focus of a row that goes waits on the panel: a screen reader hears its title.
    setAccessibleName(kHeader);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(spacing::kPanelSpacing);
    column->setContentsMargins(spacing::kPanelMargin, spacing::kPanelMargin, spacing::kPanelMargin, spacing::kPanelMargin);
    // buildHeader also creates choose_, the focus fallback of both lists.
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
    connect(&contentView_, &ContentView::scanWarningsChanged, this, &ProjectFoldersView::showWarnings);
    // Scan warnings and project warnings share one list, so either signal rebuilds it.
    connect(&contentView_, &ContentView::projectWarningsChanged, this, &ProjectFoldersView::showWarnings);
    showFolders();
    showExclusions();
    showWarnings();
}

std::string ProjectFoldersView::warningsTitle(std::size_t count) {
    // warningsTitle(2) gives "2 scan warning(s)".
    return std::to_string(count) + " scan warning(s)";
}

std::string ProjectFoldersView::exclusionsTitle(std::size_t count) {
    // exclusionsTitle(3) gives "Excluded from Scans (3)".
    return "Excluded from Scans (" + std::to_string(count) + ")";
}

std::string ProjectFoldersView::joinedWarnings(const std::vector<std::string>& warnings) {
    // A blank line separates entries, so ["a", "b"] gives a, two newlines, then b; no warnings
    // give an empty string.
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
    // Not auto-default, so Return does not trigger a folder choice.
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
    // Resizable, so the label follows the viewport width and only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMaximumHeight(kWarningsMaximumHeight);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the text in it
    group->contentLayout()->addWidget(scroll);
    return group;
}

LazyColumn* ProjectFoldersView::buildExclusionRows() {
    // Measures a throwaway button once for the row heights; the unique_ptr deletes it right away,
    // since it has no parent.
    includeAgainSize_ = std::unique_ptr<QPushButton>(viewparts::smallButton(kIncludeAgain))->sizeHint();
    auto height = [this](int index, int width) { return exclusionRowHeight(index, width); };
    auto make = [this](int index) {
        // Reads the model's list at build time, so indices refer to the current excluded paths.
        return pathRow(contentView_.excludedPaths()[index], kIncludeAgain, &ContentView::restoreExcludedPath);
    };
    auto* rows = new LazyColumn(0, exclusions_->contentLayout()->spacing(), height, make);
    rows->setObjectName("exclusionRows");
    exclusions_->contentLayout()->addWidget(rows);
    return rows;
}

// Shared by folder rows (Remove) and exclusion rows (Include Again); onPress is the ContentView
// member called with the row's path.
QWidget* ProjectFoldersView::pathRow(const std::string& path, const QString& action, PathAction onPress) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(viewparts::selectableLabel(viewparts::text(path), TextStyle::caption), 1);
    QPushButton* button = viewparts::smallButton(action);
    button->setAccessibleName(accessibility::actionName(action, viewparts::text(path)));
    // The row's own bytes: a path that is not UTF-8 is passed on exactly as stored.
    connect(button, &QPushButton::clicked, this, [this, path, onPress] { (contentView_.*onPress)(path); });
    line->addWidget(button);
    return row;
}

int ProjectFoldersView::exclusionRowHeight(int index, int width) const {
    const int gap = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // The text width is the row width less the button and the style's spacing, and never below 1:
    // a width of 400, a button of 110 and a gap of 6 leave 284.
    const int textWidth = std::max(1, width - includeAgainSize_.width() - gap);
    const QString path = viewparts::text(contentView_.excludedPaths()[index]);
    // Takes the taller of the button and the wrapped text: text 32 high beside a button 22 high
    // gives 32.
    return std::max(includeAgainSize_.height(), wrapping::height(path, style::font(TextStyle::caption), textWidth));
}

void ProjectFoldersView::showFolders() {
    // Made before removeRows, while the focused button still exists.
    const RowFocus focus(folderRows_, this);
    viewparts::removeRows(folderRows_);
    for (const auto& path : contentView_.projectFolders())
        folderRows_->addWidget(pathRow(path, kRemove, &ContentView::removeProjectFolder));
    // Rebuilt rows would otherwise sit at the end of the Tab chain.
    focusorder::followLayout(this);
    focus.restore(choose_);
}

void ProjectFoldersView::showExclusions() {
    const auto& paths = contentView_.excludedPaths();
    // Taken before setCount, in the same order of steps as RowFocus.
    const int focusedRow = takeFocusFromExclusionRows();
    exclusionRows_->setCount(static_cast<int>(paths.size()));
    focusorder::followLayout(this);
    exclusions_->setTitle(viewparts::text(exclusionsTitle(paths.size())));
    // The rows carry the group's title as their accessible name.
    exclusionRows_->setAccessibleName(exclusions_->title());
    // A group that goes away comes back collapsed.
    if (paths.empty()) exclusions_->setExpanded(false);
    exclusions_->setVisible(!paths.empty());
    if (focusedRow >= 0)
        restoreFocusToExclusionRow(focusedRow, paths.empty() ? static_cast<QWidget*>(choose_) : exclusions_->toggleButton());
}

int ProjectFoldersView::takeFocusFromExclusionRows() {
    const QWidget* focus = QApplication::focusWidget();
    // Only rows already built can contain the focus.
    for (const auto& [index, row] : exclusionRows_->builtEntries())
        if (focus && row->isAncestorOf(focus)) {
            // Parked here, so that Qt does not hand it to some control far away (and scroll
            // there) when the focused button goes.
            setFocus(Qt::OtherFocusReason);
            return index;
        }
    return -1;
}

void ProjectFoldersView::restoreFocusToExclusionRow(int index, QWidget* fallback) {
    if (!hasFocus()) return;  // the user moved it meanwhile
    const auto& rows = exclusionRows_->builtEntries();
    // Clamped as in RowFocus: row 4 of a list now 3 long goes to row 2. An unbuilt row, or -1 from
    // an empty list, finds no entry, so the fallback is used.
    const auto row = rows.find(std::min(index, exclusionRows_->count() - 1));
    QWidget* target = row == rows.end() ? nullptr : row->second->findChild<QPushButton*>();
    (target ? target : fallback)->setFocus(Qt::OtherFocusReason);
}

void ProjectFoldersView::showWarnings() {
    std::vector<std::string> all = contentView_.scanWarnings();
    const auto& projectWarnings = contentView_.projectWarnings();
    // Scan warnings come first, then project warnings.
    all.insert(all.end(), projectWarnings.begin(), projectWarnings.end());
    warnings_->setTitle(viewparts::text(warningsTitle(all.size())));
    warningsText_->setText(viewparts::text(joinedWarnings(all)));
    // Collapsed when empty, so the group comes back collapsed, as the exclusions group does.
    if (all.empty()) warnings_->setExpanded(false);
    warnings_->setVisible(!all.empty());
}

}  // namespace klarvesta
