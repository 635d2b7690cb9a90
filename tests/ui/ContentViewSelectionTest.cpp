/*
 * Tests how ContentView's selection actions, its per-finding check box and its selected totals
 * treat findings of each kind. Each test builds a Harness, creates the view, feeds it scripted
 * findings and runs a scan. It then acts on the view and reads back the selection flags, the count
 * and byte totals, the store's write count and whether a rescan started. The tests show that a
 * finding built with a restriction argument is never selected by any action and never counted in
 * the totals, even when it arrives already selected.
 */
#include <gtest/gtest.h>

#include "ContentViewHarness.h"

namespace klarvesta {
namespace {

using testing::finding;
using testing::Harness;

// Reduces items to their isSelected flags in list order, so a whole selection state can be checked
// with a single EXPECT_EQ.
std::vector<bool> selections(const std::vector<FolderItem>& items) {
    std::vector<bool> out;
    for (const auto& item : items) out.push_back(item.isSelected);
    return out;
}

// Four findings: safe, safe but restricted, developer, caution. The restricted one arrives
// selected (no builder delivers that) to show that the actions and totals never count it.
std::vector<FolderItem> mixedFindings() {
    // The third argument is the finding's initial selection. The sizes 400, 300, 200 and 100 are
    // all different, so any byte total shows exactly which findings it counted.
    return {finding("/safe", 400, true), finding("/restricted", 300, true, "Close Premiere Pro first."),
            finding("/dev", 200, true, std::nullopt, SafetyTier::developer),
            finding("/caution", 100, false, std::nullopt, SafetyTier::caution)};
}

// Runs each action on its own fresh view and compares all four flags in mixedFindings order: safe,
// restricted, developer, caution. Quick Select Safe keeps only /safe. Select All takes every
// finding except the restricted one. Deselect All clears everything. None of the three may write
// to the store or start a rescan.
TEST(ContentViewSelection, TheSelectionActionsSetEveryFinding) {
    struct Case {
        const char* name;
        void (ContentView::*action)();
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"quickSelectSafe", &ContentView::quickSelectSafe, {true, false, false, false}},
        {"selectAll", &ContentView::selectAll, {true, false, true, true}},
        {"deselectAll", &ContentView::deselectAll, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        // Each case gets a new Harness, so every action starts from the initial selection in
        // mixedFindings and not from the previous case's result.
        Harness h;
        h.create();
        h.setSystemFindings(mixedFindings());
        ASSERT_TRUE(h.scan());
        // Both baselines are taken after the scan, so only the action itself is measured against
        // them.
        const int calls = h.scanCalls();
        const int writes = h.store->writeCount();
        (h.view.get()->*c.action)();
        EXPECT_EQ(selections(h.view->items()), c.expected) << c.name;
        EXPECT_EQ(h.store->writeCount(), writes) << c.name;
        EXPECT_TRUE(h.noRescanFollows(calls)) << c.name;
    }
}

TEST(ContentViewSelection, SelectAllOnRestrictedFindingsOnlySelectsNothing) {
    Harness h;
    h.create();
    // Both findings carry a restriction argument, so Select All finds nothing it is allowed to
    // select.
    h.setSystemFindings({finding("/a", 10, false, ""), finding("/b", 10, false, "busy")});
    ASSERT_TRUE(h.scan());
    h.view->selectAll();
    EXPECT_EQ(selections(h.view->items()), (std::vector<bool>{false, false}));
    EXPECT_EQ(h.view->selectedCount(), 0);
}

TEST(ContentViewSelection, TotalsCountSelectedFindingsWithoutARestriction) {
    Harness h;
    h.create();
    // Before any scan the list is empty, and both totals read 0.
    EXPECT_EQ(h.view->selectedCount(), 0);
    EXPECT_EQ(h.view->selectedBytes(), 0);
    h.setSystemFindings(mixedFindings());
    ASSERT_TRUE(h.scan());
    // Selected: /safe (400), /restricted (300, restricted), /dev (200).
    EXPECT_EQ(h.view->selectedCount(), 2);
    // 400 (/safe) + 200 (/dev) = 600; the 300 bytes of the pre-selected /restricted are left out.
    EXPECT_EQ(h.view->selectedBytes(), 600);
    h.view->deselectAll();
    EXPECT_EQ(h.view->selectedCount(), 0);
    EXPECT_EQ(h.view->selectedBytes(), 0);
}

TEST(ContentViewSelection, TheCheckBoxSelectsOneFindingButNeverARestrictedOne) {
    Harness h;
    h.create();
    h.setSystemFindings(mixedFindings());
    ASSERT_TRUE(h.scan());
    int changes = 0;
    // Connected only after the scan, so the counter sees only the signals caused by the calls
    // below.
    QObject::connect(h.view.get(), &ContentView::itemsChanged, [&] { ++changes; });
    const auto items = h.view->items();
    // Index 3 is /caution, which starts unselected; selecting it changes one flag and emits
    // itemsChanged once.
    h.view->setItemSelected(items[3].id, true);
    EXPECT_TRUE(h.view->items()[3].isSelected);
    EXPECT_EQ(changes, 1);
    // Index 1 is /restricted, which arrived selected; asking to select it leaves its flag false.
    h.view->setItemSelected(items[1].id, true);
    EXPECT_FALSE(h.view->items()[1].isSelected);
    // 400 (/safe) + 200 (/dev) + 100 (/caution) = 700; the restricted 300 is not counted.
    EXPECT_EQ(h.view->selectedBytes(), 700);
}

// Select All changes exactly two flags: /restricted goes from true to false and /caution from
// false to true. Its single announcement therefore names items 1 and 3 in list order. Deselecting
// /dev adds a second announcement, {items[2]}. A repeated call that changes nothing, and a call
// with an id no finding has, announce nothing.
TEST(ContentViewSelection, SelectionChangesNameOnlyTheFindingsThatChangedAndKeepTheTotals) {
    Harness h;
    h.create();
    h.setSystemFindings(mixedFindings());
    ASSERT_TRUE(h.scan());
    const auto items = h.view->items();
    const std::uint64_t revision = h.view->itemsRevision();
    std::vector<std::vector<Uuid>> announced;
    QObject::connect(h.view.get(), &ContentView::selectionChanged,
                     [&](const std::vector<Uuid>& ids) { announced.push_back(ids); });

    // Select All clears the restricted finding and selects the caution one; the rest stay.
    h.view->selectAll();
    h.view->setItemSelected(items[2].id, false);
    h.view->setItemSelected(items[2].id, false);  // no change, no announcement
    h.view->setItemSelected(Uuid::random(), true);  // no such finding
    EXPECT_EQ(announced, (std::vector<std::vector<Uuid>>{{items[1].id, items[3].id}, {items[2].id}}));
    EXPECT_EQ(h.view->selectedCount(), 2);
    // Selected now are /safe and /caution: 400 + 100 = 500, so the count is 2.
    EXPECT_EQ(h.view->selectedBytes(), 500);
    // Selection changes keep both the revision and each finding's position, so positionOf(id)
    // still equals its original index.
    EXPECT_EQ(h.view->itemsRevision(), revision);
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(h.view->positionOf(items[i].id), i);

    // A new scan result is a new revision with new totals.
    h.setSystemFindings({finding("/other", 42, true)});
    ASSERT_TRUE(h.scan());
    // The new scan replaces the list, so the revision changes, the old ids are unknown, and the
    // totals come from /other alone (42 bytes, selected).
    EXPECT_NE(h.view->itemsRevision(), revision);
    EXPECT_EQ(h.view->selectedBytes(), 42);
    EXPECT_EQ(h.view->positionOf(items[0].id), std::nullopt);
}

}  // namespace
}  // namespace klarvesta
