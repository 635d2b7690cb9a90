// What a screen reader finds in the main window at its minimum size: every control it can focus
// has a name that says what it acts on, and no name is cut short.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractButton>
#include <functional>
#include <map>
#include <set>

#include "FilledWindow.h"
#include "ui/widgets/controls/Divider.h"
#include "ui/widgets/wrapping/ElidedLabel.h"
#include "ui/widgets/controls/RoundedBackground.h"
#include "ui/widgets/dashboard/UsageBar.h"

namespace klarvesta::testing {
namespace {

// Calls `visit` for every node of the accessibility tree below `node` that is shown.
void walk(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& visit) {
    if (!node || node->state().invisible) return;
    visit(node);
    for (int index = 0; index < node->childCount(); ++index) walk(node->child(index), visit);
}

QString describe(QAccessibleInterface* node) {
    QObject* object = node->object();
    return object ? QString("%1 %2").arg(object->metaObject()->className(), object->objectName()) : QString("?");
}

class MainWindowAccessibility : public ::testing::Test {
protected:
    void SetUp() override {
        FolderItem longName = findingIn(CleanupCategory::safeCaches,
                                        "/Users/me/Library/Caches/com.example.continuous-integration-runner.reporting."
                                        "quarterly-service.build-pipeline",
                                        368'100'000);
        longName.name = "Python Pip Wheel Cache of the Continuous Integration Runner for the Quarterly Reporting "
                        "Service Build Pipeline";
        std::vector<FolderItem> findings = filledWindowFindings();
        findings.push_back(longName);
        filled.harness.setSystemFindings(findings);
        filled.open(QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
        filled.expandAllGroups();
    }

    // Walks the window's accessibility tree at every scroll position, a page at a time, so that
    // every row is built once; `visit` sees each node shown at each position.
    void walkEveryPage(const std::function<void(QAccessibleInterface*)>& visit) {
        for (int value = 0;; value += filled.scrollArea()->viewport()->height()) {
            filled.scrollTo(value);
            walk(QAccessible::queryAccessibleInterface(filled.window.get()), visit);
            if (value >= filled.scrollBar()->maximum()) break;
        }
    }

    FilledWindow filled;
};

TEST_F(MainWindowAccessibility, EveryFocusableControlHasAName) {
    std::map<QObject*, QString> names;
    walkEveryPage([&](QAccessibleInterface* node) {
        if (!node->state().focusable) return;
        const QString name = node->text(QAccessible::Name);
        EXPECT_FALSE(name.trimmed().isEmpty()) << describe(node).toStdString() << " has no name";
        names[node->object()] = name;
    });
    EXPECT_GT(names.size(), 40u);
}

// The names of the controls whose visible label does not say what they act on.
TEST_F(MainWindowAccessibility, ControlsAreNamedAfterWhatTheyActOn) {
    std::set<QString> names;
    walkEveryPage([&](QAccessibleInterface* node) { names.insert(node->text(QAccessible::Name)); });
    for (const char* expected : {
             "Select Browser cache",                              // a finding's check box
             "Reveal Browser cache",                              // its "Reveal"
             "Preview Coastline aerial",                          // an aerial video's "Preview"
             "Select App & Download Caches",                      // a category's check box
             "Hide App & Download Caches",                        // its open section's header
             "Hide Synth",                                        // an open plug-in group's chevron
             "Hide Possible Plugin Leftovers \u2014 Coverage",    // the coverage note's chevron
             "Remove /Users/me/Projects",                         // a project folder's "Remove"
             "Include Again /Users/me/Old",                       // an excluded path's "Include Again"
             "Remove /Volumes/Media/Cache (Premiere Media Cache Files)",
         })
        EXPECT_TRUE(names.count(expected)) << expected;

    // A collapsed section's header says it shows the section.
    auto* header = filled.window->findChild<QAbstractButton*>("collapseButton");
    ASSERT_TRUE(header);
    const QString open = header->accessibleName();
    ASSERT_TRUE(open.startsWith("Hide ")) << open.toStdString();
    userClick(header);
    serveAllPosted();
    EXPECT_EQ(header->accessibleName(), "Show " + open.mid(5));
}

TEST_F(MainWindowAccessibility, TheUsageBarReadsItsFiguresAsText) {
    auto* bar = filled.window->findChild<UsageBar*>();
    ASSERT_TRUE(bar);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar);
    ASSERT_TRUE(node);
    // 494.38 GB in all, 171.8 GB of it free; node_modules (412 MB) is selected.
    EXPECT_EQ(node->text(QAccessible::Name), "Disk usage: 322.59 GB used, 412 MB selected, 171.8 GB free");
}

// Nothing in the window is announced as a frame: the cards and capsules are plain containers a
// screen reader passes over, and the divider above the bottom bar is a separator.
TEST_F(MainWindowAccessibility, NoContainerIsAnnouncedAsAFrame) {
    std::set<QString> frames;
    int cards = 0, dividers = 0;
    walkEveryPage([&](QAccessibleInterface* node) {
        if (node->role() == QAccessible::Border) frames.insert(describe(node));
        if (qobject_cast<style::RoundedBackground*>(node->object())) {
            ++cards;
            EXPECT_EQ(node->role(), QAccessible::Client) << describe(node).toStdString();
        }
        if (qobject_cast<Divider*>(node->object())) {
            ++dividers;
            EXPECT_EQ(node->role(), QAccessible::Separator);
        }
    });
    EXPECT_GE(cards, 10) << "the walk did not reach the cards: the test shows nothing";
    EXPECT_GE(dividers, 1);
    const QStringList found(frames.begin(), frames.end());
    EXPECT_TRUE(found.isEmpty()) << "announced as frames: " << found.join(" | ").toStdString();
}

// A label shortened to fit the window (a long name or path, the status line) still gives screen
// readers its whole text: an ElidedLabel's accessible name is its full text, not what it shows.
TEST_F(MainWindowAccessibility, ShortenedTextsAreReadWhole) {
    std::set<QString> shortened, readShortened;
    walkEveryPage([&](QAccessibleInterface* node) {
        auto* label = qobject_cast<ElidedLabel*>(node->object());
        if (!label || label->text() == label->fullText()) return;
        shortened.insert(label->fullText());
        if (node->text(QAccessible::Name) != label->fullText()) readShortened.insert(node->text(QAccessible::Name));
    });
    EXPECT_GE(shortened.size(), 2u) << "too little was shortened: the test shows nothing";
    const QStringList elided(readShortened.begin(), readShortened.end());
    EXPECT_TRUE(elided.isEmpty()) << "ElidedLabel names read shortened: " << elided.join(" | ").toStdString();
}

}  // namespace
}  // namespace klarvesta::testing
