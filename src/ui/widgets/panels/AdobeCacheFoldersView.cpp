/*
 * Builds a cache-location panel inside a collapsible group. The group holds an explanation, a menu
 * that adds a folder per cache type, one row per registered location with a Remove button, a
 * status line and two help links. Rows and status are rebuilt from ContentView whenever its
 * signals report a change, and once in the constructor. Each row rebuild saves the focused row
 * before removing rows, re-chains Tab after adding them, and then restores the focus.
 */
#include "ui/widgets/panels/AdobeCacheFoldersView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "model/EnumText.h"
#include "ui/ContentView.h"
#include "ui/widgets/accessibility/AccessibleNames.h"
#include "ui/widgets/controls/DisclosureGroup.h"
#include "ui/widgets/focusorder/FocusOrder.h"
#include "ui/widgets/controls/LinkLabel.h"
#include "ui/widgets/focusorder/RowFocus.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kTitle = "Adobe Cache Locations";
const char* const kExplanation =
    "Premiere and After Effects caches are checked in known locations. For a custom location or external drive, "
    "add the exact cache folder shown in Adobe's settings\u2014not a project, footage folder, or disk root.";
const char* const kAddFolder = "Add Custom Cache Folder\u2026";
const char* const kRemove = "Remove";
const char* const kScanning = "Scanning cache locations\u2026";
// Appended to the finding count by statusText.
const char* const kFoundSuffix =
    " cache folder(s) found. Unrecognized or mixed contents remain available for review, with removal disabled.";
const char* const kPremiereGuide = "Premiere cleanup guide";
const char* const kAfterEffectsGuide = "After Effects cache guide";


// Puts the title in bold over a selectable path, in a column stretched to take the spare width;
// showLocations appends the Remove button to this row's horizontal layout.
QWidget* locationRow(const AdobeCacheLocation& location) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(spacing::kLineSpacing);
    lines->addWidget(viewparts::label(viewparts::text(title(location.type)), style::font(TextStyle::caption, QFont::Bold)));
    lines->addWidget(viewparts::selectableLabel(viewparts::text(location.path), TextStyle::caption));
    line->addLayout(lines, 1);
    return row;
}

}  // namespace

AdobeCacheFoldersView::AdobeCacheFoldersView(ContentView& contentView, QWidget* parent)
    : QWidget(parent), contentView_(contentView), group_(new DisclosureGroup(kTitle)),
      locationRows_(new QVBoxLayout), status_(viewparts::label({}, TextStyle::caption, true)) {
    // The focus of a row that goes waits on the panel: a screen reader hears its title.
    setAccessibleName(kTitle);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(spacing::kAdobePanelHorizontalMargin, spacing::kAdobePanelVerticalMargin,
                              spacing::kAdobePanelHorizontalMargin, spacing::kAdobePanelVerticalMargin);
    outer->addWidget(group_);
    // The stretch keeps the group at the top when the panel is taller than its content.
    outer->addStretch();

    QVBoxLayout* column = group_->contentLayout();
    column->setContentsMargins(0, spacing::kAdobeContentTopMargin, 0, 0);
    column->setSpacing(spacing::kPanelSpacing);
    QLabel* explanation = viewparts::label(kExplanation, TextStyle::caption, true);
    viewparts::setSecondary(explanation);
    column->addWidget(explanation);
    // Left-aligned so the button keeps its natural width.
    column->addWidget(buildAddMenu(), 0, Qt::AlignLeft);
    locationRows_->setSpacing(spacing::kPanelSpacing);
    column->addLayout(locationRows_);
    status_->setObjectName("status");
    viewparts::setSecondary(status_);
    column->addWidget(status_);
    column->addWidget(buildLinks());

    connect(&contentView_, &ContentView::adobeLocationsDataChanged, this, &AdobeCacheFoldersView::showLocations);
    // The status depends on both the findings and the scan state, so a change to either refreshes
    // it.
    connect(&contentView_, &ContentView::itemsChanged, this, &AdobeCacheFoldersView::showStatus);
    connect(&contentView_, &ContentView::isScanningChanged, this, &AdobeCacheFoldersView::showStatus);
    // The signals report only later changes, so both parts are filled once here.
    showLocations();
    showStatus();
}

std::int64_t AdobeCacheFoldersView::adobeFindingCount(const std::vector<FolderItem>& items) {
    // Counts only items in the cache category: the categories [caches, other, caches] give 2.
    return std::count_if(items.begin(), items.end(),
                         [](const FolderItem& item) { return item.category == CleanupCategory::adobeCaches; });
}

std::string AdobeCacheFoldersView::statusText(bool isScanning, std::int64_t findingCount) {
    // A running scan hides the count; statusText(false, 3) gives "3 cache folder(s) found. …".
    if (isScanning) return kScanning;
    return std::to_string(findingCount) + kFoundSuffix;
}

QWidget* AdobeCacheFoldersView::buildAddMenu() {
    auto* button = new QPushButton(kAddFolder);
    button->setFont(style::font(TextStyle::body));
    button->setObjectName("addCacheFolder");
    // Not an auto-default button, so Return in a dialog does not press it.
    button->setAutoDefault(false);
    auto* menu = new QMenu(button);
    menu->setFont(style::font(TextStyle::body));
    // Adds one action per cache type, with the type captured by value so that each action
    // registers its own type.
    for (AdobeCacheType type : allCases<AdobeCacheType>()) {
        QAction* action = menu->addAction(viewparts::text(title(type)));
        connect(action, &QAction::triggered, this, [this, type] { contentView_.addAdobeCacheFolder(type); });
    }
    button->setMenu(menu);
    return button;
}

QWidget* AdobeCacheFoldersView::buildLinks() {
    auto* links = new QWidget;
    auto* line = new QHBoxLayout(links);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new LinkLabel(kPremiereGuide, QUrl(kPremiereGuideUrl), style::font(TextStyle::caption)));
    line->addWidget(new LinkLabel(kAfterEffectsGuide, QUrl(kAfterEffectsGuideUrl), style::font(TextStyle::caption)));
    // Keeps the links together at the left.
    line->addStretch();
    return links;
}

void AdobeCacheFoldersView::showLocations() {
    // Must be made before removeRows, while the focused button still exists.
    const RowFocus focus(locationRows_, this);
    viewparts::removeRows(locationRows_);
    for (const auto& location : contentView_.adobeLocations()) {
        QWidget* row = locationRow(location);
        QPushButton* remove = viewparts::smallButton(kRemove);
        // Names the button with the path and the type, so a screen reader can tell apart Remove
        // buttons that all show the same word.
        remove->setAccessibleName(accessibility::actionName(
            kRemove, viewparts::text(location.path) + " (" + viewparts::text(title(location.type)) + ")"));
        connect(remove, &QPushButton::clicked, this,
                [this, location] { contentView_.removeAdobeCacheLocation(location); });
        row->layout()->addWidget(remove);
        locationRows_->addWidget(row);
    }
    // Newly added rows would sit at the end of Qt's Tab chain, so the chain is rebuilt before the
    // focus is restored.
    focusorder::followLayout(this);
    // The add button, named in buildAddMenu, takes the focus when no row is left.
    focus.restore(findChild<QPushButton*>("addCacheFolder"));
}

void AdobeCacheFoldersView::showStatus() {
    // Reads the scan state and the items afresh on each call; nothing is cached.
    status_->setText(viewparts::text(statusText(contentView_.isScanning(), adobeFindingCount(contentView_.items()))));
}

}  // namespace klarvesta
