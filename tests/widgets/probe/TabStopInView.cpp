#include "TabStopInView.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include "ProbeSupport.h"

namespace klarvesta::testing {

namespace {

constexpr int kMostTabs = 400;
// Rounds of events in a row in which nothing moved: the list has settled.
constexpr int kQuietRounds = 5;
// A list that never stops moving fails after this many rounds.
constexpr int kMostRounds = 2000;

// Serves what is posted now and what arrives meanwhile (up to a few milliseconds' wait).
void serveRound() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void pressTab() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(focus, &release);
}

// What moves while the list settles: where the target is, and the list's scroll range and place.
struct ListState {
    QRect target;
    int maximum;
    int value;
    bool operator==(const ListState&) const = default;
};

}  // namespace

void addDistributionArtifacts(std::vector<FolderItem>& findings) {
    for (std::size_t i = 0; i < findings.size(); i += 3) {
        FolderItem& item = findings[i];
        item.kind = FindingKind::distributionArtifact;
        item.name = "Release-" + std::to_string(i) + ".xcarchive";
        item.path = "/Users/me/Projects/mobile-application-with-a-long-name-" + std::to_string(i) +
                    "/ios/build/Release-iphoneos/Archives/2026-12-17/" + item.name;
    }
}

int reportTabStopInView(QWidget* sheet, const QString& targetName) {
    QWidget* target = sheet->findChild<QWidget*>(targetName);
    auto* list = sheet->findChild<QAbstractScrollArea*>("findingList");
    if (!target || !list) return report("failed", QRect(), " no " + targetName.toStdString() + " or no list"), 1;
    QApplication::setActiveWindow(sheet);
    for (int press = 0; press < kMostTabs && !target->hasFocus(); ++press) {
        pressTab();
        serveRound();
    }
    if (!target->hasFocus()) return report("failed", QRect(), " Tab never reached " + targetName.toStdString()), 1;
    // Rows come into view and are measured as the list scrolls: wait until nothing moves.
    auto state = [&] { return ListState{onScreen(target), list->verticalScrollBar()->maximum(), list->verticalScrollBar()->value()}; };
    ListState last = state();
    int rounds = 0;
    for (int quiet = 0; quiet < kQuietRounds; ++rounds) {
        if (rounds == kMostRounds) return report("failed", QRect(), " the list never settled"), 1;
        serveRound();
        const ListState now = state();
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    report("tabStop", onScreen(target), target->hasFocus() ? " focused" : " notFocused");
    report("listViewport", onScreen(list->viewport()));
    return 0;
}

}  // namespace klarvesta::testing
