/*
 * Lays out a column of count_ entries, but builds through the factory only those near the visible
 * area and drops the rest. Unbuilt entries use the estimated height; built ones use their measured
 * height. tops_ holds running offsets at the laid-out width, and heightForWidth answers other
 * widths from a small cache. Event filters on ancestors and on built entries react to scrolling,
 * resizing and relayout by running showEntriesInView, which builds, drops, remeasures and places
 * entries. Nothing is shown while laidOutWidth_ is negative, that is before layOutTops has run.
 */
#include "ui/widgets/LazyColumn.h"

#include <QApplication>
#include <QEvent>
#include <QAbstractScrollArea>
#include <algorithm>

namespace klarvesta {

namespace {

// The height a built entry asks for at `width`.
int ownHeight(const QWidget* entry, int width) {
    return entry->hasHeightForWidth() ? entry->heightForWidth(width) : entry->sizeHint().height();
}

}  // namespace

LazyColumn::LazyColumn(int count, int spacing, EntryHeight height, EntryFactory make, QWidget* parent)
    : QWidget(parent), count_(count), spacing_(spacing), height_(std::move(height)), make_(std::move(make)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int LazyColumn::entryHeight(int index, int width) const {
    // Measured heights hold only at the width they were measured at; any other width uses the
    // estimate.
    if (width == laidOutWidth_ && !tops_.empty()) {
        const auto found = measured_.find(index);
        if (found != measured_.end()) return found->second;
    }
    // Layouts also ask about widths far too narrow for any entry (0 among them); those are
    // answered for the narrowest width entries are drawn at.
    return height_(index, std::max(width, kNarrowestWidth));
}

int LazyColumn::heightForWidth(int width) const {
    if (width == laidOutWidth_ && !tops_.empty()) return tops_.back();
    // Layouts ask for a few widths over and over while they settle.
    auto [cached, inserted] = heightsForWidths_.try_emplace(width, 0);
    if (inserted) {
        // Eviction removes the smallest cached width, not the oldest one.
        if (heightsForWidths_.size() > kCachedWidths) heightsForWidths_.erase(heightsForWidths_.begin());
        // Spacing goes between entries only: three entries of 40 with spacing 8 sum to 40 + 48 +
        // 48 = 136.
        for (int index = 0; index < count_; ++index) cached->second += entryHeight(index, width) + (index ? spacing_ : 0);
    }
    return cached->second;
}

// Before the first layout the current width is used.
QSize LazyColumn::sizeHint() const { return {0, heightForWidth(laidOutWidth_ > 0 ? laidOutWidth_ : width())}; }

QSize LazyColumn::minimumSizeHint() const { return {0, 0}; }

void LazyColumn::layOutTops() {
    laidOutWidth_ = width();
    heightsForWidths_.clear();
    tops_.assign(static_cast<std::size_t>(count_) + 1, 0);
    // tops_ has count_ + 1 values: tops_[i] is where entry i starts and the last one is the total
    // height. Heights 40 and 40 with spacing 8 give 0, 48, 88.
    for (int index = 0; index < count_; ++index)
        tops_[index + 1] = tops_[index] + entryHeight(index, laidOutWidth_) + (index + 1 < count_ ? spacing_ : 0);
}

bool LazyColumn::event(QEvent* event) {
    // A show or a reparenting can change both the chain of ancestors and what is on screen.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        watchAncestors();
        scheduleShowEntries();
    }
    return QWidget::event(event);
}

void LazyColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() != laidOutWidth_) {
        measured_.clear();
        // Built entries are remeasured at the new width. Unbuilt ones lose their measurement and
        // fall back to the estimate.
        for (const auto& [index, entry] : built_) measured_[index] = ownHeight(entry, width());
        // The value -1 stands for no earlier layout, so the first resize always calls
        // updateGeometry.
        const int before = laidOutWidth_ < 0 ? -1 : tops_.back();
        layOutTops();
        if (tops_.back() != before) updateGeometry();
    }
    scheduleShowEntries();
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Built entries are children of the column; anything else filtered here is an ancestor.
    if (watched->parent() == this) {
        // A built entry whose content changed (a plug-in group opened, say) may change height.
        if (type != QEvent::LayoutRequest) return false;
        for (const auto& [index, entry] : built_)
            if (entry == watched && remeasure(index)) {
                layOutTops();
                updateGeometry();
                placeBuiltEntries();
                break;
            }
    } else if (type == QEvent::Move && isScrolledContent(static_cast<QWidget*>(watched))) {
        showEntriesInView();  // at once, so that the scrolled area is drawn with its entries
    } else if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) {
        scheduleShowEntries();  // the layout around may still be settling
    }
    return false;
}

bool LazyColumn::isScrolledContent(const QWidget* widget) {
    const QWidget* viewport = widget->parentWidget();
    // The content widget of a scroll area is the one whose parent is the viewport; it moves as the
    // user scrolls.
    return viewport && qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
}

void LazyColumn::scheduleShowEntries() {
    // Many events in one turn of the event loop lead to a single queued call.
    if (showScheduled_) return;
    showScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showScheduled_ = false;
            showEntriesInView();
        },
        Qt::QueuedConnection);
}

void LazyColumn::watchAncestors() {
    // Filters on earlier ancestors are removed first, skipping any that no longer exist.
    for (const auto& ancestor : ancestors_)
        if (ancestor) ancestor->removeEventFilter(this);
    ancestors_.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        ancestors_.emplace_back(ancestor);
        // The walk stops at the window, so nothing above it is filtered.
        if (ancestor->isWindow()) break;
    }
}

QRect LazyColumn::areaInView() const {
    QRect area = rect();
    for (const QWidget* child = this; child->parentWidget() && !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        // Each ancestor's rectangle, mapped into this widget, clips the area, which leaves the
        // part not cut off by any parent up to the window.
        area &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    if (area.isEmpty()) return {};
    // The area is extended by kMargin above and below, so entries just off screen are built before
    // they scroll in, then clipped to the column.
    return area.adjusted(0, -kMargin, 0, kMargin) & rect();
}

void LazyColumn::showEntriesInView() {
    // updating_ blocks reentry, because building and placing entries sends events that reach
    // eventFilter.
    if (updating_ || laidOutWidth_ < 0 || !isVisible()) return;
    updating_ = true;
    // Building entries can change their heights and so what is in view: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        const QRect area = areaInView();
        int first = count_, last = -1;
        if (!area.isEmpty()) {
            // upper_bound minus one gives the entry holding area.top(), and lower_bound minus one
            // the last entry starting before area.bottom(). With tops 0, 48, 88, a top of 50 and a
            // bottom of 60 both give entry 1.
            first = int(std::upper_bound(tops_.begin(), tops_.end(), area.top()) - tops_.begin()) - 1;
            last = int(std::lower_bound(tops_.begin(), tops_.end(), area.bottom()) - tops_.begin()) - 1;
            first = std::clamp(first, 0, count_);
            last = std::min(last, count_ - 1);
        }
        std::vector<int> leaving;
        for (const auto& [index, entry] : built_)
            if ((index < first || index > last) && !entry->isAncestorOf(QApplication::focusWidget())) leaving.push_back(index);
        for (int index : leaving) drop(index);
        bool resized = false;
        for (int index = first; index <= last; ++index)
            if (!built_.count(index)) {
                build(index);
                resized = remeasure(index) || resized;
            }
        if (resized) {
            layOutTops();
            updateGeometry();
        }
        placeBuiltEntries();
        if (!resized) break;
    }
    updating_ = false;
}

void LazyColumn::build(int index) {
    QWidget* entry = make_(index);
    // A null from the factory becomes an empty widget, so the index still counts as built.
    if (!entry) entry = new QWidget;
    entry->setParent(this);
    // The filter lets eventFilter see the entry's layout requests.
    entry->installEventFilter(this);
    built_[index] = entry;
    entry->show();
}

void LazyColumn::drop(int index) {
    QWidget* entry = built_[index];
    built_.erase(index);  // its measured height stays: the entries below do not move
    entry->removeEventFilter(this);
    entry->hide();
    entry->deleteLater();  // its own event may still be on the stack
}

bool LazyColumn::remeasure(int index) {
    const int own = ownHeight(built_.at(index), laidOutWidth_);
    // The new height is compared with the one in use before it is stored, so the caller knows
    // whether tops_ must be recomputed.
    const bool changed = own != entryHeight(index, laidOutWidth_);
    measured_[index] = own;
    return changed;
}

void LazyColumn::placeBuiltEntries() {
    // Each entry fills its slot from tops_, less the spacing that follows it, at the full laid-out
    // width.
    for (const auto& [index, entry] : built_)
        entry->setGeometry(0, tops_[index], laidOutWidth_, tops_[index + 1] - tops_[index] - (index + 1 < count_ ? spacing_ : 0));
}

}  // namespace klarvesta
