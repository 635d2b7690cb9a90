// The focus indicators of the confirmation sheet, measured on its rendered pixels under a light
// and a dark palette: the ring of the focused check box or radio button stands out from what it
// is drawn over (3:1 or more), and the ring of the finding list never covers its text, at the
// top of the list as at its end.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include "DarkPalette.h"
#include "PresentedSheet.h"
#include "Shots.h"

namespace klarvesta::testing {
namespace {

using style::contrastRatio;

// How far outside its indicator a control's focus ring may lie: the ring and a gap.
constexpr int kRingReach = 5;

// Presses Tab in the window of `widget` until `widget` has the focus.
void focusByTab(QWidget* widget) {
    QApplication::setActiveWindow(widget->window());
    settle();
    for (int press = 0; press < 40 && !widget->hasFocus(); ++press) {
        userKey(Qt::Key_Tab);
        settle();
    }
}

// From the edge of `indicator`, outwards in each of the four directions to just past where a
// ring would lie: the strongest contrast between a pixel of `focused` and the same pixel of
// `unfocused` (what the ring is drawn over). The least of the four: a ring that closes all
// round reaches its contrast in every direction. The indicator itself is left out (a radio
// button reached by an arrow key is chosen as well as focused).
double ringContrast(const QImage& focused, const QImage& unfocused, const QRect& indicator) {
    const QRect reach = indicator.adjusted(-kRingReach, -kRingReach, kRingReach, kRingReach) & focused.rect();
    double least = 21;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        double strongest = 1;
        for (QPoint at = indicator.center(); reach.contains(at); at += step)
            if (!indicator.contains(at))
                strongest = std::max(strongest, contrastRatio(focused.pixelColor(at), unfocused.pixelColor(at)));
        least = std::min(least, strongest);
    }
    return least;
}

TEST(SheetFocusIndicators, TheRingOfAFocusedCheckBoxOrRadioButtonStandsOutInBothPalettes) {
    for (const Scheme& scheme : schemes()) {
        const ApplicationPalette applied(scheme.palette);
        PresentedSheet presented({findingOfKind("/p/app/build/App.xcarchive", FindingKind::distributionArtifact)},
                                 QSize(800, 620));
        CleanupConfirmationSheet* sheet = presented.sheet;
        auto* cancel = sheet->findChild<QPushButton*>("cancelButton");
        ASSERT_NE(cancel, nullptr);
        // Tab reaches the first radio button; the arrow keys go on to the other.
        const struct {
            const char* name;
            const char* tabbedTo;
            Qt::Key then;
        } controls[] = {{"artifactAcknowledgment", "artifactAcknowledgment", Qt::Key_unknown},
                        {"trashOption", "trashOption", Qt::Key_unknown},
                        {"permanentOption", "trashOption", Qt::Key_Down}};
        for (const auto& [name, tabbedTo, then] : controls) {
            SCOPED_TRACE(std::string(scheme.name) + " " + name);
            auto* control = sheet->findChild<QAbstractButton*>(name);
            ASSERT_NE(control, nullptr);
            focusByTab(cancel);
            const QImage unfocused = sheet->grab().toImage();
            focusByTab(sheet->findChild<QWidget*>(tabbedTo));
            if (then != Qt::Key_unknown) userKey(then);
            settle();
            ASSERT_TRUE(control->hasFocus());
            const QImage focused = sheet->grab().toImage();
            const double contrast = ringContrast(focused, unfocused, indicatorIn(control, sheet));
            std::printf("[ focus ring ] %s %s %.2f:1\n", scheme.name, name, contrast);
            EXPECT_GE(contrast, style::kControlContrast);
            ASSERT_TRUE(QDir().mkpath(shotsFolder()));
            focused.save(shotsFolder() + QString("/CleanupConfirmationSheet-focus-%1-%2.png").arg(name, scheme.name));
        }
    }
}

// The pixels of `focused` that differ from `unfocused` (the ring) and that, in `unfocused`,
// are not the list's plain background: text or anything else the ring would be drawn over. The
// scroll bar is left out: it is no text.
int ringOverContent(const QImage& focused, const QImage& unfocused, const QRect& scrollBar) {
    const QColor background = unfocused.pixelColor(unfocused.width() / 2, 0);
    int covered = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const QPoint at(x, y);
            if (scrollBar.contains(at) || focused.pixelColor(at) == unfocused.pixelColor(at)) continue;
            if (contrastRatio(unfocused.pixelColor(at), background) > 1.1) ++covered;
        }
    return covered;
}

TEST(SheetFocusIndicators, TheListsRingNeverCoversItsText) {
    std::vector<FolderItem> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(findingOfKind("/Users/me/Projects/app-" + std::to_string(i) + "/build/App.xcarchive",
                                      FindingKind::distributionArtifact));
    for (const Scheme& scheme : schemes()) {
        const ApplicationPalette applied(scheme.palette);
        PresentedSheet presented(items, QSize(800, 620));
        auto* list = presented.sheet->findChild<QScrollArea*>("findingList");
        auto* cancel = presented.sheet->findChild<QPushButton*>("cancelButton");
        ASSERT_TRUE(list && cancel);
        ASSERT_GT(list->verticalScrollBar()->maximum(), 0) << "the list does not scroll: its end is not tested";
        const QRect scrollBar = list->verticalScrollBar()->geometry();
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(std::string(scheme.name) + (atEnd ? " at the end" : " at the top"));
            QScrollBar* bar = list->verticalScrollBar();
            bar->setValue(atEnd ? bar->maximum() : 0);
            focusByTab(cancel);
            const QImage unfocused = list->grab().toImage();
            focusByTab(list);
            ASSERT_TRUE(list->hasFocus());
            const QImage focused = list->grab().toImage();
            ASSERT_NE(focused, unfocused) << "no ring";
            EXPECT_EQ(ringOverContent(focused, unfocused, scrollBar), 0);
            ASSERT_TRUE(QDir().mkpath(shotsFolder()));
            focused.save(shotsFolder() + QString("/CleanupConfirmationSheet-list-ring-%1-%2.png")
                                             .arg(atEnd ? "end" : "top", scheme.name));
        }
    }
}

}  // namespace
}  // namespace klarvesta::testing
