#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "WidgetFixtures.h"
#include "ui/widgets/controls/LazyColumn.h"

namespace klarvesta::testing {
namespace {

constexpr int kEntries = 1000;
constexpr int kEstimate = 40;
constexpr int kSpacing = 6;
constexpr int kTallEntry = 3;  // its widget asks for twice the estimate

// An entry: a widget with one part of the estimated height (two for the tall one) and a
// hidden part that can be shown later.
QWidget* makeEntry(int index) {
    auto* entry = new QWidget;
    entry->setObjectName(QString("entry%1").arg(index));
    auto* column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int part = 0; part < (index == kTallEntry ? 2 : 1); ++part) {
        auto* line = new QWidget;
        line->setFixedHeight(kEstimate);
        column->addWidget(line);
    }
    auto* extra = new QWidget;
    extra->setObjectName("extra");
    extra->setFixedHeight(100);
    extra->hide();
    column->addWidget(extra);
    return entry;
}

class LazyColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        column = new LazyColumn(kEntries, kSpacing, [](int, int) { return kEstimate; }, makeEntry);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(column);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(400, 300);
        area.show();
        // Settled once the tall entry was built and measured.
        ASSERT_TRUE(serveEventsUntil([this] { return column->height() == fullHeight(); }));
        serveEventsFor(10);
    }
    int fullHeight() const { return kEntries * step() - kSpacing + kEstimate; }
    int step() const { return kEstimate + kSpacing; }
    // The built entries' indices, and whether each sits where its index says.
    std::vector<int> built() {
        std::vector<int> indices;
        for (const auto& [index, entry] : column->builtEntries()) indices.push_back(index);
        return indices;
    }

    QScrollArea area;
    LazyColumn* column = nullptr;
};

TEST_F(LazyColumnTest, BuildsOnlyTheEntriesInViewAndPlacesThemOnTheirSlots) {
    // Everything is sized: the tall entry, once built, counts with its own height.
    EXPECT_EQ(column->height(), fullHeight());
    const auto first = built();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), 0);
    EXPECT_LE(first.size(), std::size_t((300 + LazyColumn::kMargin) / step() + 2));
    EXPECT_EQ(column->builtEntries().at(kTallEntry)->height(), 2 * kEstimate);
    EXPECT_EQ(column->builtEntries().at(kTallEntry + 1)->y(), (kTallEntry + 1) * step() + kEstimate);

    // Scrolled to the middle: the entries there are built at their places, the first ones gone.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    ASSERT_TRUE(serveEventsUntil([this] { return !column->builtEntries().count(0); }));
    const int top = area.verticalScrollBar()->value();
    const auto middle = built();
    ASSERT_FALSE(middle.empty());
    EXPECT_GT(middle.front(), kTallEntry);
    for (const auto& [index, entry] : column->builtEntries()) {
        EXPECT_EQ(entry->y(), index * step() + kEstimate) << index;
        EXPECT_TRUE(entry->isVisible()) << index;
    }
    const QWidget* shownFirst = column->builtEntries().begin()->second;
    const QWidget* shownLast = column->builtEntries().rbegin()->second;
    EXPECT_LE(shownFirst->y(), top);
    EXPECT_GE(shownLast->geometry().bottom(), top + area.viewport()->height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.findChild<QWidget*>("entry0"), nullptr) << "the first entries were dropped";
}

TEST_F(LazyColumnTest, AnEntryThatGrowsIsMeasuredAgain) {
    const int before = column->height();
    column->builtEntries().at(1)->findChild<QWidget*>("extra")->show();
    EXPECT_TRUE(serveEventsUntil([&] { return column->height() == before + 100; }, 2000)) << column->height();
    EXPECT_EQ(column->builtEntries().at(2)->y(), 2 * step() + 100);
}

// A column of entries with one button each, between a button before it and one after it.
class LazyColumnFocusTest : public ::testing::Test {
protected:
    static constexpr int kButtons = 60;

    void SetUp() override {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->addWidget(before = new QPushButton("before"));
        auto make = [](int index) -> QWidget* {
            auto* entry = new QWidget;
            auto* row = new QVBoxLayout(entry);
            row->setContentsMargins(0, 0, 0, 0);
            auto* button = new QPushButton(QString::number(index));
            button->setFixedHeight(kEstimate);
            row->addWidget(button);
            return entry;
        };
        layout->addWidget(column = new LazyColumn(kButtons, kSpacing, [](int, int) { return kEstimate; }, make));
        layout->addWidget(after = new QPushButton("after"));
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(400, 300);
        area.show();
        QApplication::setActiveWindow(&area);
        ASSERT_TRUE(serveEventsUntil([this] { return !column->builtEntries().empty(); }));
        serveEventsFor(10);
    }
    // Presses `key` on the focused widget and serves what it posted.
    static void press(Qt::Key key) {
        userKey(key);
        serveEventsFor(5);
    }
    // The text of the button that has the focus.
    QString focused() {
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        return button ? button->text() : QString("(none)");
    }
    // Presses `key` until the focus reaches `last`, and lists where it went on the way.
    QStringList tabUntil(Qt::Key key, const QString& last) {
        QStringList visited;
        for (int presses = 0; presses <= kButtons + 2 && focused() != last; ++presses) {
            press(key);
            visited.push_back(focused());
        }
        return visited;
    }

    QScrollArea area;
    QPushButton* before = nullptr;
    QPushButton* after = nullptr;
    LazyColumn* column = nullptr;
};

TEST_F(LazyColumnFocusTest, TabVisitsEveryEntryInOrderAndScrollsItIntoView) {
    QStringList expected;
    for (int index = 0; index < kButtons; ++index) expected.push_back(QString::number(index));
    expected.push_back("after");
    before->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabUntil(Qt::Key_Tab, "after"), expected);
    // Past the last widget the focus goes round to the start, not into an entry.
    press(Qt::Key_Tab);
    EXPECT_FALSE(column->isAncestorOf(QApplication::focusWidget())) << focused().toStdString();
    after->setFocus(Qt::TabFocusReason);

    // Backwards from the button after the column, through every entry, to the one before it.
    std::reverse(expected.begin(), expected.end());
    expected.removeFirst();
    expected.push_back("before");
    EXPECT_EQ(tabUntil(Qt::Key_Backtab, "before"), expected);
}

TEST_F(LazyColumnFocusTest, TheFocusedEntryIsScrolledIntoView) {
    column->builtEntries().at(0)->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 30; ++presses) press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "30");
    QWidget* button = QApplication::focusWidget();
    const QRect onViewport(button->mapTo(area.viewport(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(area.viewport()->rect().contains(onViewport)) << onViewport.y();
}

}  // namespace
}  // namespace klarvesta::testing
