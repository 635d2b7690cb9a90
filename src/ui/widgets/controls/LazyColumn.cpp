/*
 * Lays out a column whose entries are widgets only while near the visible part. tops_ holds every
 * entry's top at one width, laidOutWidth_. Heights come from the height function until an entry is
 * built; then its own height is stored in measured_. Ancestor moves and resizes reach eventFilter,
 * which (re)runs showEntriesInView: it builds entries that came into view, drops those that left,
 * and remeasures and re-places them. Tab order is kept by hand, because entries come and go: each
 * built entry's stops are threaded into the focus chain after the entry before it.
 */
#include "ui/widgets/controls/LazyColumn.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QScrollArea>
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
    setFocusPolicy(Qt::TabFocus);
}

int LazyColumn::entryHeight(int index, int width) const {
    // measured_ holds heights at the laid-out width only, so it is consulted just for that width
    // once tops_ exists.
    if (width == laidOutWidth_ && !tops_.empty()) {
        const auto found = measured_.find(index);
        if (found != measured_.end()) return found->second;
    }
    // Layouts also ask about widths far too narrow for any entry (0 among them); those are
    // answered for the narrowest width entries are drawn at.
    return height_(index, std::max(width, kNarrowestWidth));
}

int LazyColumn::heightForWidth(int width) const {
    // At the laid-out width, the last element of tops_ is the column's full height.
    if (width == laidOutWidth_ && !tops_.empty()) return tops_.back();
    // Layouts ask for a few widths over and over while they settle.
    auto [cached, inserted] = heightsForWidths_.try_emplace(width, 0);
    if (inserted) {
        if (heightsForWidths_.size() > kCachedWidths) heightsForWidths_.erase(heightsForWidths_.begin());
        // The spacing goes between entries only: three entries of 20 with spacing 4 sum to 20 + 24
        // + 24 = 68.
        for (int index = 0; index < count_; ++index) cached->second += entryHeight(index, width) + (index ? spacing_ : 0);
    }
    return cached->second;
}

// The width is left to the layout; the height follows the laid-out width, or the current one
// before the first layout.
QSize LazyColumn::sizeHint() const { return {0, heightForWidth(laidOutWidth_ > 0 ? laidOutWidth_ : width())}; }

QSize LazyColumn::minimumSizeHint() const { return {0, 0}; }

void LazyColumn::layOutTops() {
    laidOutWidth_ = width();
    heightsForWidths_.clear();
    // tops_ has count_ + 1 elements. With heights 20 and 30 and spacing 4 it becomes 0, 24, 54.
    // The spacing is not added after the last entry.
    tops_.assign(static_cast<std::size_t>(count_) + 1, 0);
    for (int index = 0; index < count_; ++index)
        tops_[index + 1] = tops_[index] + entryHeight(index, laidOutWidth_) + (index + 1 < count_ ? spacing_ : 0);
}

bool LazyColumn::event(QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        // A new parent or a first show changes which widgets can scroll or clip the column, so the
        // filters are put on the current ancestors.
        watchAncestors();
        scheduleShowEntries();
    }
    return QWidget::event(event);
}

void LazyColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() != laidOutWidth_) {
        measured_.clear();
        // Built entries are measured at the new width before layOutTops, which reads measured_
        // through entryHeight.
        for (const auto& [index, entry] : built_) measured_[index] = ownHeight(entry, width());
        // On the first layout `before` is -1, which no height equals, so the geometry is always
        // updated then.
        const int before = laidOutWidth_ < 0 ? -1 : tops_.back();
        layOutTops();
        if (tops_.back() != before) updateGeometry();
    }
    scheduleShowEntries();
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only entries are children of the column, so this branch handles entries and the others
    // handle ancestors.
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
    // Events are never consumed, so entries and ancestors still handle them themselves.
    return false;
}

bool LazyColumn::isScrolledContent(const QWidget* widget) {
    const QWidget* viewport = widget->parentWidget();
    return viewport && qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
}

void LazyColumn::scheduleShowEntries() {
    // Coalesces many events in one pass of the event loop into a single showEntriesInView call.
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
    // Filters on the old chain come off first; a QPointer whose ancestor was destroyed is null and
    // skipped.
    for (const auto& ancestor : ancestors_)
        if (ancestor) ancestor->removeEventFilter(this);
    ancestors_.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        ancestors_.emplace_back(ancestor);
        // The walk stops at the window, so widgets beyond it are not watched.
        if (ancestor->isWindow()) break;
    }
}

QRect LazyColumn::areaInView() const {
    QRect area = rect();
    for (const QWidget* child = this; child->parentWidget() && !child->isWindow(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        // Each ancestor's rectangle is mapped into the column's coordinates and intersected, so
        // clipping by a viewport or any parent counts.
        area &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    if (area.isEmpty()) return {};
    // Example: a viewport showing y 1000 to 1400 of the column gives 700 to 1700, clipped to the
    // column.
    return area.adjusted(0, -kMargin, 0, kMargin) & rect();
}

void LazyColumn::showEntriesInView() {
    // updating_ stops nested runs set off by building or placing entries. Nothing is done before
    // the first layout, since tops_ does not exist yet.
    if (updating_ || laidOutWidth_ < 0 || !isVisible()) return;
    updating_ = true;
    // Building entries can change their heights and so what is in view: a few rounds settle it.
    for (int round = 0; round < 3; ++round) {
        const QRect area = areaInView();
        int first = count_, last = -1;
        if (!area.isEmpty()) {
            // With tops 0, 24, 54, 84 and an area from 30 to 60, first is 1 and last is 2. An area
            // below the column makes first count_, so the range is empty.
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
        // A round that changed no height is final; otherwise the area is measured again with the
        // new tops.
        if (!resized) break;
    }
    updating_ = false;
}

void LazyColumn::setCount(int count) {
    std::vector<int> all;
    for (const auto& [index, entry] : built_) all.push_back(index);
    for (int index : all) drop(index);
    count_ = count;
    measured_.clear();
    heightsForWidths_.clear();
    // Before the first layout there is no width to lay out at; resizeEvent does it later.
    if (laidOutWidth_ >= 0) layOutTops();
    updateGeometry();
    showEntriesInView();
}

bool LazyColumn::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    const int index = entryHolding(focus);
    // Focus that is not inside a built entry, such as on the column itself, moves as Qt's chain
    // has it.
    if (index < 0) return QWidget::focusNextPrevChild(next);
    QWidget* target = tabStopWithin(built_.at(index), focus, next);
    if (!target) target = tabStopFrom(index + (next ? 1 : -1), next);
    if (!target) target = tabStopOutside(next);
    if (!target) return QWidget::focusNextPrevChild(next);
    focusByKeyboard(target, next);
    return true;
}

void LazyColumn::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const bool next = event->reason() == Qt::TabFocusReason;
    // Only Tab and Shift+Tab are passed on into the entries; focus given by a click or in code
    // stays on the column.
    if (!next && event->reason() != Qt::BacktabFocusReason) return;
    QWidget* target = tabStopFrom(next ? 0 : count_ - 1, next);
    if (!target) target = tabStopOutside(next);
    if (target) focusByKeyboard(target, next);
}

QWidget* LazyColumn::tabStopFrom(int index, bool next) {
    // Each entry visited is built, so the limit also bounds how many entries one Tab press can
    // build.
    for (int searched = 0; searched < kTabSearchLimit && index >= 0 && index < count_; ++searched) {
        if (QWidget* stop = tabStopWithin(builtEntry(index), nullptr, next)) return stop;
        index += next ? 1 : -1;
    }
    return nullptr;
}

int LazyColumn::entryHolding(const QWidget* widget) const {
    for (const auto& [index, entry] : built_)
        if (entry->isAncestorOf(widget)) return index;
    return -1;
}

QWidget* LazyColumn::entry(int index) {
    // Before the first layout tops_ is empty and placing an entry would index into it.
    if (index < 0 || index >= count_ || laidOutWidth_ < 0) return nullptr;
    return builtEntry(index);
}

std::vector<QWidget*> LazyColumn::placedChildren() const {
    std::vector<QWidget*> entries;
    for (const auto& [index, entry] : built_) entries.push_back(entry);
    return entries;
}

QWidget* LazyColumn::builtEntry(int index) {
    if (!built_.count(index)) {
        build(index);
        if (remeasure(index)) {
            layOutTops();
            updateGeometry();
        }
        placeBuiltEntries();
    }
    return built_.at(index);
}

std::vector<QWidget*> LazyColumn::tabStopsOf(QWidget* entry, bool usableNow) {
    std::vector<QWidget*> stops;
    // The focus chain is circular, so the walk ends when it returns to the entry. Only the entry's
    // descendants are kept.
    for (QWidget* widget = entry->nextInFocusChain(); widget != entry; widget = widget->nextInFocusChain()) {
        if (focusorder::takesTab(widget) && entry->isAncestorOf(widget) && (!usableNow || focusorder::isTabStopNow(widget))) stops.push_back(widget);
    }
    return stops;
}

QWidget* LazyColumn::tabStopWithin(QWidget* entry, QWidget* from, bool next) {
    std::vector<QWidget*> stops = tabStopsOf(entry, true);
    if (!next) std::reverse(stops.begin(), stops.end());
    if (!from) return stops.empty() ? nullptr : stops.front();
    const auto at = std::find(stops.begin(), stops.end(), from);
    // A `from` that is missing or last gives nullptr, so the caller moves on to the neighbouring
    // entry.
    return at == stops.end() || at + 1 == stops.end() ? nullptr : *(at + 1);
}

QWidget* LazyColumn::tabStopOutside(bool next) const {
    const QWidget* self = this;
    for (QWidget* widget = next ? nextInFocusChain() : previousInFocusChain(); widget != self;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        // The column's own descendants are skipped, so the walk reaches the first stop past all
        // entries.
        if (!isAncestorOf(widget) && focusorder::isTabStopNow(widget)) return widget;
    }
    return nullptr;
}

void LazyColumn::focusByKeyboard(QWidget* widget, bool next) {
    widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // Only the nearest scroll area is asked to scroll.
        if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
            area->ensureWidgetVisible(widget);
            break;
        }
    }
}

void LazyColumn::build(int index) {
    QWidget* entry = make_(index);
    // A null from the factory still gets an empty placeholder, so the index counts as built and is
    // not asked for again on every pass.
    if (!entry) entry = new QWidget;
    entry->setParent(this);
    entry->installEventFilter(this);
    built_[index] = entry;
    // A child added to a widget already shown stays hidden until shown.
    entry->show();
    placeInFocusChain(index);
}

void LazyColumn::placeInFocusChain(int index) {
    QWidget* previous = this;
    // The chain goes after the last stop of the nearest earlier built entry that has any. Without
    // one it goes after the column itself.
    for (auto before = built_.find(index); before != built_.begin();) {
        --before;
        // Hidden or disabled stops are ordered too, so they keep their place when they become
        // usable.
        const std::vector<QWidget*> stops = tabStopsOf(before->second, false);
        if (!stops.empty()) {
            previous = stops.back();
            break;
        }
    }
    for (QWidget* stop : tabStopsOf(built_.at(index), false)) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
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
    // The height is compared with the stored or estimated one before being stored, so the first
    // measurement of an entry that matches its estimate reports no change.
    const bool changed = own != entryHeight(index, laidOutWidth_);
    measured_[index] = own;
    return changed;
}

void LazyColumn::placeBuiltEntries() {
    for (const auto& [index, entry] : built_)
        entry->setGeometry(0, tops_[index], laidOutWidth_, tops_[index + 1] - tops_[index] - (index + 1 < count_ ? spacing_ : 0));
}

}  // namespace klarvesta
