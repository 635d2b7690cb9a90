/*
 * Checks the audio-workstation checkbox panel against the defaults store it edits, first through
 * the pure text rewrite toggledText and then through a live panel built over a content-view
 * harness. WorkstationsHarness can seed the stored list, then builds and shows the panel, and
 * reads back both the stored string and which boxes are ticked. The tests cover the nine boxes and
 * their titles, and the comma-separated stored text kept in declaration order. They also cover
 * unknown or miscased entries dropped on rewrite, outside writes shown without a write-back, and a
 * grid whose column count follows the width.
 */
#include <gtest/gtest.h>

#include <QCheckBox>

#include "UserInput.h"
#include "model/EnumText.h"
#include "ui/ContentViewHarness.h"
#include "ui/StoredLists.h"
#include "ui/widgets/sheets/AudioWorkstationsView.h"

namespace klarvesta {
namespace {

using testing::click;

struct WorkstationsHarness : testing::Harness {
    std::unique_ptr<AudioWorkstationsView> panel;

    // The stored text is written before create(), so the view starts from it. With no argument the
    // key stays unset, which lets a test check that opening alone writes nothing.
    void open(std::optional<std::string> stored = std::nullopt) {
        if (stored) store->setString(kAudioWorkstationsKey, *stored);
        create();
        panel = std::make_unique<AudioWorkstationsView>(*view);
        panel->resize(560, 260);
        panel->show();
        testing::settle();
    }
    std::optional<std::string> stored() { return store->string(kAudioWorkstationsKey); }
    void tick(AudioWorkstation workstation) { click(panel->toggle(workstation)); }
    // Ticked boxes are listed in allCases order, so comparisons against expected vectors depend on
    // that order.
    std::vector<AudioWorkstation> shownOn() {
        std::vector<AudioWorkstation> on;
        for (AudioWorkstation w : allCases<AudioWorkstation>())
            if (panel->toggle(w)->isChecked()) on.push_back(w);
        return on;
    }
};

TEST(AudioWorkstationsViewText, TogglingRewritesTheStoredTextInDeclarationOrder) {
    using W = AudioWorkstation;
    // Each row holds the stored text, whether the box is turned on or off, the box, and the text
    // expected back. Entries that do not match exactly are dropped: a capitalised Logic, the
    // unknown foo, or the space-led " logic". Duplicates collapse, and the output follows
    // declaration order, so adding logic to "live" gives "logic,live".
    const struct {
        const char* stored;
        bool selected;
        W workstation;
        const char* result;
    } cases[] = {
        {"", true, W::live, "live"},
        {"live", true, W::logic, "logic,live"},
        {"logic,live", true, W::proTools, "logic,live,proTools"},
        {"logic,live", false, W::logic, "live"},
        {"live", false, W::live, ""},
        {"live,foo,live", true, W::studioOne, "live,studioOne"},
        {"Logic", true, W::logic, "logic"},
        {"other,logic", true, W::other, "logic,other"},
        {"proTools, logic", false, W::reaper, "proTools"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioWorkstationsView::toggledText(c.stored, c.selected, c.workstation), c.result) << c.stored;
}

TEST(AudioWorkstationsView, WithoutASettingAllNineCheckboxesAreOffInDeclarationOrder) {
    WorkstationsHarness harness;
    harness.open();
    QStringList titles;
    for (AudioWorkstation w : allCases<AudioWorkstation>()) {
        QCheckBox* box = harness.panel->toggle(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName().toStdString(), rawValue(w));
        titles.push_back(box->text());
    }
    EXPECT_EQ(titles, QStringList({"Logic Pro", "GarageBand", "MainStage", "Ableton Live", "Cubase / Nuendo",
                                   "REAPER", "Studio One", "Pro Tools", "Other DAW / host"}));
    EXPECT_TRUE(harness.shownOn().empty());
    EXPECT_FALSE(harness.stored().has_value());
    const QStringList texts = testing::visibleTexts(harness.panel.get());
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "Which audio apps do you use?");
    testing::saveShot(harness.panel.get(), "AudioWorkstationsView");
}

TEST(AudioWorkstationsView, TickingWritesTheStoredTextInDeclarationOrder) {
    WorkstationsHarness harness;
    harness.open();
    // Ticks go in the order live, logic, proTools, yet the stored list still comes out in
    // declaration order, and a second tick on logic removes it.
    harness.tick(AudioWorkstation::live);
    EXPECT_EQ(harness.stored(), "live");
    harness.tick(AudioWorkstation::logic);
    EXPECT_EQ(harness.stored(), "logic,live");
    harness.tick(AudioWorkstation::proTools);
    EXPECT_EQ(harness.stored(), "logic,live,proTools");
    harness.tick(AudioWorkstation::logic);
    EXPECT_EQ(harness.stored(), "live,proTools");
    EXPECT_EQ(harness.shownOn(), (std::vector{AudioWorkstation::live, AudioWorkstation::proTools}));
}

TEST(AudioWorkstationsView, UncleanStoredTextShowsWhatParsesAndIsRewrittenClean) {
    const struct {
        const char* stored;
        std::vector<AudioWorkstation> shownOn;
        AudioWorkstation tick;
        const char* after;
    } cases[] = {
        {"live,foo,live", {AudioWorkstation::live}, AudioWorkstation::studioOne, "live,studioOne"},
        {"Logic", {}, AudioWorkstation::logic, "logic"},
    };
    for (const auto& c : cases) {
        WorkstationsHarness harness;
        harness.open(c.stored);
        EXPECT_EQ(harness.shownOn(), c.shownOn) << c.stored;
        harness.tick(c.tick);
        EXPECT_EQ(harness.stored(), c.after) << c.stored;
    }
}

TEST(AudioWorkstationsView, AChangeByAnotherWriterShowsAtOnce) {
    WorkstationsHarness harness;
    harness.open("reaper");
    EXPECT_EQ(harness.shownOn(), std::vector{AudioWorkstation::reaper});
    // Counted before the outside write, so the +1 below is that write alone.
    const int writes = harness.store->writeCount();
    harness.store->setString(kAudioWorkstationsKey, "cubase,other");
    EXPECT_EQ(harness.shownOn(), (std::vector{AudioWorkstation::cubase, AudioWorkstation::other}));
    // Showing the new state writes nothing back.
    EXPECT_EQ(harness.store->writeCount(), writes + 1);
}

TEST(AudioWorkstationsView, ColumnsOfAtLeast160PointsFillTheWidth) {
    WorkstationsHarness harness;
    harness.open();
    const struct {
        int width;
        int columns;
    } cases[] = {{200, 1}, {380, 2}, {560, 3}, {2000, 9}};
    for (const auto& c : cases) {
        harness.panel->resize(c.width, 400);
        testing::settle();
        // logic is first in declaration order, so its y marks the first row, and counting the
        // boxes that share that y gives the column count.
        const int firstRowY = harness.panel->toggle(AudioWorkstation::logic)->y();
        int inFirstRow = 0;
        for (AudioWorkstation w : allCases<AudioWorkstation>())
            if (harness.panel->toggle(w)->y() == firstRowY) ++inFirstRow;
        EXPECT_EQ(inFirstRow, c.columns) << c.width;
        EXPECT_GE(harness.panel->toggle(AudioWorkstation::logic)->width(), 160) << c.width;
    }
}

}  // namespace
}  // namespace klarvesta
