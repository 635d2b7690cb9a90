/*
 * Exercises the collapsible group widget only through what a user and its listeners see. The first
 * test builds each case inside a shown window, adds one content label, records every
 * expandedChanged value, and clicks the case's target twice. The second test checks that the title
 * is the chevron button's text and that setting the current state again emits nothing.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>
#include <functional>
#include <vector>

#include "UserInput.h"
#include "ui/widgets/controls/DisclosureGroup.h"

namespace klarvesta::testing {
namespace {

// A titled group and a group with a heading widget open and close alike: by the chevron, and
// for a heading widget also by a click on the heading; each change is announced once.
struct DisclosureCase {
    const char* name;
    // Returns a group with no parent; the loop then reparents it to the window, which owns it and
    // deletes it at the end of each iteration.
    std::function<DisclosureGroup*()> make;
    // Runs after construction, because the heading label is found inside the group, which owns it
    // once it is passed in.
    std::function<QWidget*(DisclosureGroup&)> clickTarget;
};

TEST(DisclosureGroup, ClicksOpenAndCloseTheContent) {
    const QString title = QString::fromUtf8("Possible Plugin Leftovers \u2014 Coverage");
    // Both heading cases pass false as the second constructor argument, and the loop asserts that
    // every case starts closed.
    const DisclosureCase cases[] = {
        {"title, chevron", [&] { return new DisclosureGroup(title); },
         [](DisclosureGroup& group) -> QWidget* { return group.toggleButton(); }},
        {"heading, chevron", [&] { return new DisclosureGroup(new QLabel(title), false); },
         [](DisclosureGroup& group) -> QWidget* { return group.toggleButton(); }},
        {"heading, heading", [&] { return new DisclosureGroup(new QLabel(title), false); },
         [](DisclosureGroup& group) -> QWidget* { return group.findChild<QLabel*>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        DisclosureGroup& group = *c.make();
        group.setParent(&window);
        group.addContent(new QLabel("inside"));
        window.show();
        std::vector<bool> changes;
        // Connected only after the group is built and filled, so the expected {true, false} at the
        // end means exactly one signal per click.
        QObject::connect(&group, &DisclosureGroup::expandedChanged, [&](bool open) { changes.push_back(open); });
        ASSERT_FALSE(group.isExpanded());
        // isVisibleTo measures visibility against the window, so it shows whether the content is
        // hidden by the group itself.
        EXPECT_FALSE(group.content()->isVisibleTo(&window));

        click(c.clickTarget(group));
        EXPECT_TRUE(group.isExpanded());
        EXPECT_TRUE(group.content()->isVisibleTo(&window));
        click(c.clickTarget(group));
        EXPECT_FALSE(group.isExpanded());
        EXPECT_FALSE(group.content()->isVisibleTo(&window));
        EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    }
}

TEST(DisclosureGroup, TitleIsTheChevronButtonsTextAndSettingTheSameStateIsSilent) {
    // The second argument true makes the group start open, as the check below confirms.
    DisclosureGroup group(QString("Adobe Cache Locations"), true);
    int changes = 0;
    QObject::connect(&group, &DisclosureGroup::expandedChanged, [&] { ++changes; });
    EXPECT_EQ(group.title(), "Adobe Cache Locations");
    EXPECT_EQ(group.toggleButton()->text(), "Adobe Cache Locations");
    group.setTitle("Excluded from Scans (2)");
    EXPECT_EQ(group.toggleButton()->text(), "Excluded from Scans (2)");
    EXPECT_TRUE(group.isExpanded());
    // The group is already open, so changes must still be 0; setTitle above must not have emitted
    // either.
    group.setExpanded(true);
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace klarvesta::testing
