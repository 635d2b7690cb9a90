#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "WidgetFixtures.h"
#include "ui/widgets/LazyColumn.h"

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

}  // namespace
}  // namespace klarvesta::testing
