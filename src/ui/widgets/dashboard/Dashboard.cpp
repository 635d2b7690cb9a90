/*
 * Builds the dashboard page: the header figures, the aerial-wallpaper card, the coverage note, the
 * categories header and a widget of CategorySections. Selection changes from the model update the
 * figures, the rows and the section checkboxes in place. Item or stored-workstation changes
 * schedule one rebuild on the next event-loop turn, and that rebuild recreates the sections only
 * when the item revision moved or the workstations changed. Collapse and plug-in group expansion
 * are kept here, keyed by category and group id, so they survive rebuilds. rows_ maps each live
 * FolderRow to its list position, and shownOrder_ lists positions in display order; together they
 * let the focus be found again after a rebuild.
 */
#include "ui/widgets/dashboard/Dashboard.h"

#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "model/EnumText.h"
#include "ui/ContentView.h"
#include "ui/widgets/dashboard/CategorySection.h"
#include "ui/widgets/dashboard/CoverageNote.h"
#include "ui/widgets/dashboard/DashboardCards.h"
#include "ui/widgets/dashboard/DashboardHeader.h"
#include "ui/widgets/dashboard/DashboardValues.h"
#include "ui/widgets/desktop/DesktopActions.h"
#include "ui/widgets/focusorder/FocusOrder.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/dashboard/FolderRowHeights.h"
#include "ui/widgets/style/Spacing.h"

namespace klarvesta {

namespace {

constexpr const char* kWallpaperSettingsLink = "x-apple.systempreferences:com.apple.Wallpaper-Settings.extension";

// Rejects negative or past-the-end positions; in a list of 5, position 5 is invalid.
bool isValidPosition(int position, const std::vector<FolderItem>& items) {
    return position >= 0 && static_cast<std::size_t>(position) < items.size();
}

// The control named `name` inside `view` when it can take the focus now, else the first that can.
QWidget* controlIn(QWidget* view, const QString& name) {
    // The view itself is the fallback only when it is a tab stop; otherwise the fallback is the
    // first focusable child in findChildren order.
    QWidget* first = focusorder::isTabStopNow(view) ? view : nullptr;
    for (QWidget* child : view->findChildren<QWidget*>()) {
        if (!focusorder::isTabStopNow(child)) continue;
        if (child->objectName() == name) return child;
        if (!first) first = child;
    }
    return first;
}

}  // namespace

Dashboard::Dashboard(ContentView& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("dashboard");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(spacing::kPageHorizontalMargin, spacing::kPageVerticalMargin, spacing::kPageHorizontalMargin,
                                spacing::kPageVerticalMargin);
    layout_->setSpacing(spacing::kPageSpacing);
    header_ = new DashboardHeader;
    // The card's button and the aerial section's button both lead to openWallpaperSettings.
    aerialCard_ = makeAerialEmptyCard([this] { openWallpaperSettings(); });
    coverageNote_ = new CoverageNote;
    layout_->addWidget(header_);
    layout_->addWidget(aerialCard_);
    layout_->addWidget(coverageNote_);
    // The three actions of the categories header map to quick-select-safe, select-all and
    // deselect-all on the model.
    layout_->addWidget(makeCategoriesHeader({[this] { model_.quickSelectSafe(); }, [this] { model_.selectAll(); },
                                             [this] { model_.deselectAll(); }}));
    connect(&model_, &ContentView::selectionChanged, this, &Dashboard::showSelectionChange);
    connect(&model_, &ContentView::itemsChanged, this, &Dashboard::followItems);
    connect(&model_, &ContentView::diskInfoChanged, this, &Dashboard::showFigures);
    // Stored-workstation changes need new sections even when the item revision is unchanged; hence
    // the separate handler that sets sectionsOutdated_.
    connect(&model_, &ContentView::storedAudioWorkstationsChanged, this, &Dashboard::scheduleSectionsRebuild);
    // Builds the first sections at once, so the dashboard is complete when its construction ends.
    rebuild();
}

// The rows go first, while the list they leave still exists.
Dashboard::~Dashboard() { delete sections_; }

const std::vector<FolderItem>& Dashboard::items() const { return model_.items(); }

std::set<AudioWorkstation> Dashboard::audioWorkstations() const {
    return workstationSelection(model_.storedAudioWorkstations());
}

bool Dashboard::isCollapsed(CleanupCategory category) const { return collapsedCategories_.count(category) > 0; }

void Dashboard::toggleCollapsed(CleanupCategory category) {
    // erase returns 0 when the category was not collapsed, and it is then inserted, so each call
    // flips the state.
    if (!collapsedCategories_.erase(category)) collapsedCategories_.insert(category);
    // Without sections only the stored state flips; sections built later read it in their
    // constructor.
    if (!sections_) return;
    for (auto* section : sections_->findChildren<CategorySection*>())
        if (section->category() == category) section->showCollapsed(isCollapsed(category));
}

void Dashboard::setSelection(bool value, const std::vector<int>& indices) {
    for (int position : indices) {
        if (!isValidPosition(position, items())) continue;
        const FolderItem& item = items()[position];
        // Restricted findings are always deselected, even when `value` is true.
        model_.setItemSelected(item.id, value && !item.removalRestriction);
    }
}

// Plain rows get no hosts; plug-in member rows get hosts_ through pluginMemberRow.
FolderRow* Dashboard::folderRow(int position) { return makeRow(position, {}); }

void Dashboard::excludeItem(int position) {
    if (!isValidPosition(position, items())) return;
    // A copy, so the path does not point into items() while the model handles the exclusion.
    const std::string path = items()[position].path;
    model_.excludePath(path);
}

void Dashboard::openWallpaperSettings() {
    const QUrl link(kWallpaperSettingsLink);
    // An invalid link is ignored instead of being passed on.
    if (link.isValid()) desktopActions().openUrl(link);
}

bool Dashboard::isGroupExpanded(const std::string& id) const { return expandedPluginGroups_.count(id) > 0; }

void Dashboard::setGroupExpanded(const std::string& id, bool expanded) {
    if (expanded)
        expandedPluginGroups_.insert(id);
    else
        expandedPluginGroups_.erase(id);
}

FolderRow* Dashboard::pluginMemberRow(int position) { return makeRow(position, hosts_); }

int Dashboard::rowHeight(int position, int width, bool inPluginGroup) const {
    if (!isValidPosition(position, items())) return 0;
    // Passes the same hosts that makeRow gives each kind of row, an empty set for plain rows and
    // hosts_ inside a plug-in group, so measured heights match built rows.
    static const std::set<AudioWorkstation> noHosts;
    return rowHeights_->height(items()[position], inPluginGroup ? hosts_ : noHosts, width);
}

// Each row is entered in rows_ with its position and erased when it is destroyed, so rows_ holds
// only live rows. The selection callback captures the finding's id, and the exclusion callback
// captures its position.
FolderRow* Dashboard::makeRow(int position, std::set<AudioWorkstation> hosts) {
    if (!isValidPosition(position, items())) return nullptr;
    const Uuid id = items()[position].id;
    auto* row = new FolderRow(
        items()[position], [this, id](bool selected) { model_.setItemSelected(id, selected); },
        [this, position] { excludeItem(position); }, std::move(hosts));
    rows_[row] = position;
    connect(row, &QObject::destroyed, this, [this, row] { rows_.erase(row); });
    return row;
}

void Dashboard::followItems() {
    // A repeated signal with an unchanged revision does nothing.
    if (model_.itemsRevision() != shownRevision_) scheduleRebuild();
}

void Dashboard::scheduleSectionsRebuild() {
    sectionsOutdated_ = true;
    scheduleRebuild();
}

// Coalesces: several signals in one turn give a single rebuild. The timer re-checks the flag,
// because a direct rebuild() in between clears it and the timer then does nothing.
void Dashboard::scheduleRebuild() {
    if (rebuildScheduled_) return;
    rebuildScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        if (rebuildScheduled_) rebuild();
    });
}

void Dashboard::rebuild() {
    rebuildScheduled_ = false;
    showFigures();
    // The aerial card shows only while there is no aerial-wallpaper finding.
    aerialCard_->setVisible(!containsCategory(items(), CleanupCategory::aerialWallpapers));
    coverageNote_->setHasLeftoverFindings(containsCategory(items(), CleanupCategory::pluginLeftovers));
    // Figures, card and note are refreshed on every rebuild; the sections are recreated only when
    // the workstations changed or the revision moved.
    const bool newSections = sectionsOutdated_ || model_.itemsRevision() != shownRevision_;
    if (newSections) rebuildSections();
    shownRevision_ = model_.itemsRevision();
    sectionsOutdated_ = false;
    // Emitted after shownRevision_ and the flags are updated, so a listener calling controlFor
    // already finds showsCurrentItems true.
    if (newSections) emit sectionsRebuilt();
}

bool Dashboard::showsCurrentItems() const {
    return !rebuildScheduled_ && !sectionsOutdated_ && shownRevision_ == model_.itemsRevision();
}

// The row knows its finding and its position in the list it was built from, which the model may
// have replaced already (the rows go on the next turn of the event loop).
std::optional<Dashboard::FindingFocus> Dashboard::findingFocusOf(const QWidget* widget) const {
    // `place` is the row's index in shownOrder_, or shownOrder_'s size if its position is no
    // longer listed. A focused row third on screen gives place 2.
    for (const auto& [row, position] : rows_) {
        if (!row->isAncestorOf(widget)) continue;
        const auto place = std::find(shownOrder_.begin(), shownOrder_.end(), position) - shownOrder_.begin();
        return FindingFocus{row->item().path, widget->objectName(), static_cast<std::size_t>(place)};
    }
    return std::nullopt;
}

QWidget* Dashboard::controlFor(const FindingFocus& focus) {
    // Returns null while a rebuild is pending or the sections lag behind the model, because
    // positions would not match.
    if (!showsCurrentItems() || !sections_) return nullptr;
    const auto same = std::find_if(items().begin(), items().end(),
                                   [&focus](const FolderItem& item) { return item.path == focus.path; });
    // Looks first by path in the current items. If the finding is gone, it takes the row now at
    // the same display place, clamped to the last: place 7 among 5 shown rows gives the fifth.
    int position = static_cast<int>(same - items().begin());
    if (same == items().end()) {
        if (shownOrder_.empty()) return nullptr;
        position = shownOrder_[std::min(focus.place, shownOrder_.size() - 1)];
    }
    QWidget* view = viewShowing(position);
    return view ? controlIn(view, focus.control) : nullptr;
}

QWidget* Dashboard::viewShowing(int position) {
    for (auto* section : sections_->findChildren<CategorySection*>())
        if (section->category() == items()[position].category) return section->viewShowing(position);
    return nullptr;
}

void Dashboard::showFigures() { header_->setFigures(model_.diskInfo(), model_.selectedBytes()); }

void Dashboard::showSelectionChange(const std::vector<Uuid>& ids) {
    showFigures();
    // While the revision differs, rows_ holds positions into the old list, so the rows are left as
    // they are until the rebuild.
    if (model_.itemsRevision() != shownRevision_) return;  // new sections are on their way
    for (const auto& [row, position] : rows_)
        if (isValidPosition(position, items())) row->showSelected(items()[position].isSelected);
    std::set<CleanupCategory> changed;
    // Only sections whose category holds a changed id refresh their checkbox; ids the model no
    // longer knows are skipped.
    for (const Uuid& id : ids)
        if (const auto position = model_.positionOf(id)) changed.insert(items()[*position].category);
    if (!sections_) return;
    for (auto* section : sections_->findChildren<CategorySection*>())
        if (changed.count(section->category())) section->refreshSelection();
}

void Dashboard::rebuildSections() {
    if (sections_) {
        // Emitted before any old row is removed or hidden.
        emit sectionsLeaving();
        // A row's own event (its context menu, a click) may still be on the stack: the old
        // sections leave the view now and are deleted when control is back in the event loop.
        layout_->removeWidget(sections_);
        sections_->hide();
        sections_->deleteLater();
    }
    hosts_ = audioWorkstations();
    shownOrder_.clear();
    // Created once and kept across rebuilds.
    if (!rowHeights_) rowHeights_ = std::make_unique<FolderRowHeights>(this);
    if (items().empty()) {
        sections_ = makeEmptyState();
    } else {
        sections_ = new QWidget;
        sections_->setObjectName("categorySections");
        auto* column = new QVBoxLayout(sections_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(spacing::kSectionSpacing);
        // The rows in the order they are shown: section after section, each in list order.
        for (CleanupCategory category : allCases<CleanupCategory>()) {
            std::vector<int> positions = categoryIndices(items(), category);
            shownOrder_.insert(shownOrder_.end(), positions.begin(), positions.end());
            // The order of allCases gives the section order, and categories without findings get
            // no section.
            if (!positions.empty()) column->addWidget(new CategorySection(*this, category, std::move(positions)));
        }
    }
    layout_->addWidget(sections_);
    sections_->show();  // at once, not on the layout's next turn
    // Tab order is refreshed after the new sections are in the layout and shown.
    focusorder::followLayout(this);
}

}  // namespace klarvesta
