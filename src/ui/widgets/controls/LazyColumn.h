#pragma once
// A vertical column of many entries (finding rows, plug-in groups) in which only the entries on
// screen, and a margin around them, exist as widgets. Entries are sized without their widgets
// by a height function; an entry that turns out taller or shorter once built is measured
// again. The column follows every scroll, move and resize of the window around it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "ui/widgets/focusorder/FocusOrder.h"

namespace klarvesta {

class LazyColumn : public QWidget, public focusorder::PlacesChildren {
    Q_OBJECT
public:
    using EntryHeight = std::function<int(int index, int width)>;
    using EntryFactory = std::function<QWidget*(int index)>;
    // How far beyond the visible area entries are built, in pixels.
    static constexpr int kMargin = 300;
    // Entries are never sized for less width than this.
    static constexpr int kNarrowestWidth = 240;
    // How many entries in a row without a tab stop Tab passes over before it leaves the column.
    static constexpr int kTabSearchLimit = 64;

    LazyColumn(int count, int spacing, EntryHeight height, EntryFactory make, QWidget* parent = nullptr);

    int count() const { return count_; }
    // The entries that exist as widgets now, by index.
    const std::map<int, QWidget*>& builtEntries() const { return built_; }
    // The built entries in their order.
    std::vector<QWidget*> placedChildren() const override;
    // Builds the entries that came into view and drops those that left it.
    void showEntriesInView();
    // Starts over with `count` entries, all of them built anew: those in view at once.
    void setCount(int count);
    // The entry at `index`, built and placed if it was not (and kept while it holds the focus);
    // nullptr for an index out of range or before the column was first laid out.
    QWidget* entry(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go through the entries in their order, building the next entry when it
    // is not built yet and scrolling it into view; past the last (or first) entry they go on to
    // the widget after (or before) the column.
    bool focusNextPrevChild(bool next) override;
    // The column itself is a stop of the focus chain, just before its entries' widgets: Tab
    // arriving here goes on to the first entry, Shift+Tab to the last.
    void focusInEvent(QFocusEvent* event) override;

private:
    int entryHeight(int index, int width) const;
    // The tops of the entries at the current width (and the column's height last).
    void layOutTops();
    // The part of the column inside every ancestor, widened by the margin.
    QRect areaInView() const;
    void build(int index);
    void drop(int index);
    // Measures a built entry again; true when its height changed.
    bool remeasure(int index);
    void placeBuiltEntries();
    void watchAncestors();
    // Runs showEntriesInView() once the events posted so far (layouts among them) are served.
    void scheduleShowEntries();
    // True for the widget a scroll area moves when it scrolls.
    static bool isScrolledContent(const QWidget* widget);
    // The index of the built entry that holds `widget`, or -1.
    int entryHolding(const QWidget* widget) const;
    // The entry at `index`, built and placed if it was not.
    QWidget* builtEntry(int index);
    // The widgets of `entry` that Tab may focus, in the order of the focus chain; with
    // `usableNow`, only those visible and enabled now.
    static std::vector<QWidget*> tabStopsOf(QWidget* entry, bool usableNow);
    // The widget that takes the focus after (or before) `from` inside `entry`; nullptr when
    // `from` is its last (or first) such widget. A null `from` asks for the first (or last).
    static QWidget* tabStopWithin(QWidget* entry, QWidget* from, bool next);
    // The first tab stop from entry `index` on, in the direction of `next`, building entries as
    // needed; nullptr when a few entries in a row have none.
    QWidget* tabStopFrom(int index, bool next);
    // Puts a newly built entry's widgets into the focus chain after those of the built entry
    // before it (or after the column), so that the chain follows the entries' order.
    void placeInFocusChain(int index);
    // The first widget taking the focus after (or before) the column and its entries.
    QWidget* tabStopOutside(bool next) const;
    // Focuses `widget` as Tab (or Shift+Tab) does and scrolls it into view.
    void focusByKeyboard(QWidget* widget, bool next);

    int count_;
    int spacing_;
    EntryHeight height_;
    EntryFactory make_;
    int laidOutWidth_ = -1;
    std::vector<int> tops_;
    std::unordered_map<int, int> measured_;  // own heights of entries built at the laid-out width
    std::map<int, QWidget*> built_;
    std::vector<QPointer<QWidget>> ancestors_;
    static constexpr std::size_t kCachedWidths = 8;
    mutable std::map<int, int> heightsForWidths_;
    bool updating_ = false;
    bool showScheduled_ = false;
};

}  // namespace klarvesta
