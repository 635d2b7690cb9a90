// The main window driven by keyboard alone: Tab reaches every control in the order shown,
// scrolling each into view, every control it reaches shows that it has the focus, and removing
// a row with its own button leaves the view where it was, the focus on the next row.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPointer>
#include <functional>
#include <set>
#include <vector>

#include "FilledWindow.h"
#include "ui/widgets/controls/LazyColumn.h"

namespace klarvesta::testing {
namespace {

// A control that Tab reaches (a lazy column only hands the focus on to its entries).
bool isTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !qobject_cast<const LazyColumn*>(widget) &&
           widget->isVisible() && widget->isEnabled();
}

QString nameOf(const QWidget* widget) {
    QString name = widget->accessibleName();
    if (name.isEmpty())
        if (auto* button = qobject_cast<const QAbstractButton*>(widget)) name = button->text();
    return QString("%1 \"%2\"").arg(widget->metaObject()->className(), name);
}

class MainWindowKeyboard : public ::testing::Test {
protected:
    void SetUp() override { filled.open(QSize(1000, 700)); }

    MainWindow& window() { return *filled.window; }

    // Where `widget` lies in reading order: its rectangle within the scrolling panels, the
    // bottom bar below them.
    QRect documentRect(const QWidget* widget) {
        QWidget* panels = filled.scrollArea()->widget();
        if (panels->isAncestorOf(widget)) return {widget->mapTo(panels, QPoint()), widget->size()};
        return {widget->mapTo(&window(), QPoint()) + QPoint(0, panels->height()), widget->size()};
    }

    // Presses Tab from the window's content until the focus comes back to the first control it
    // reached, calling `visit` with each control reached.
    void tabAround(const std::function<void(QWidget*)>& visit) {
        window().centralWidget()->setFocus();
        QPointer<QWidget> first;
        for (int press = 0; press < 500; ++press) {
            userKey(Qt::Key_Tab);
            serveAllPosted();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            if (focus == first) return;
            if (!first) first = focus;
            visit(focus);
        }
        FAIL() << "Tab never came back to " << nameOf(first).toStdString();
    }

    FilledWindow filled;
};

// On the way, each closed group is opened with the space bar, so that Tab goes on into it.
TEST_F(MainWindowKeyboard, TabReachesEveryControlInTheOrderShownAndScrollsItIntoView) {
    std::vector<QString> names;
    std::vector<QRect> places;
    // By name: a lazily built row that left the view and came back is a new widget.
    std::set<QString> reached;
    int opened = 0;
    tabAround([&](QWidget* focus) {
        for (auto* group : window().findChildren<DisclosureGroup*>())
            if (group->toggleButton() == focus && !group->isExpanded()) {
                userKey(Qt::Key_Space);
                serveEventsFor(30);  // the opened group's rows are laid out, as before the next key
                ++opened;
            }
        names.push_back(nameOf(focus));
        places.push_back(documentRect(focus));
        reached.insert(nameOf(focus));
        QWidget* viewport = filled.scrollArea()->viewport();
        if (filled.scrollArea()->widget()->isAncestorOf(focus)) {
            const QRect onViewport(focus->mapTo(viewport, QPoint()), focus->size());
            EXPECT_TRUE(viewport->rect().contains(onViewport)) << names.back().toStdString() << " is out of view";
        }
    });
    EXPECT_EQ(opened, 5) << "the exclusions, warnings, Adobe, coverage and plug-in groups";
    ASSERT_GT(names.size(), 30u);
    for (std::size_t i = 1; i < places.size(); ++i) {
        const QRect& before = places[i - 1];
        const QRect& after = places[i];
        const bool above = after.bottom() < before.top();
        const bool besideOnTheLeft = after.top() <= before.bottom() && before.top() <= after.bottom() &&
                                     after.left() < before.left();
        EXPECT_FALSE(above || besideOnTheLeft)
            << names[i].toStdString() << " comes after " << names[i - 1].toStdString() << " but is shown before it";
    }
    for (QWidget* widget : window().findChildren<QWidget*>())
        if (isTabStop(widget)) {
            EXPECT_TRUE(reached.count(nameOf(widget))) << nameOf(widget).toStdString() << " is never reached";
        }
}

// Each control is pictured while it has the focus and again once Tab has moved on.
TEST_F(MainWindowKeyboard, EveryControlReachedShowsThatItHasTheFocus) {
    filled.expandAllGroups();
    QPointer<QWidget> previous;
    QImage previousFocused;
    int compared = 0;
    tabAround([&](QWidget* focus) {
        if (previous) {
            EXPECT_NE(previous->grab().toImage(), previousFocused)
                << nameOf(previous).toStdString() << " shows no focus mark";
            ++compared;
        }
        previous = focus;
        previousFocused = focus->grab().toImage();
    });
    ASSERT_TRUE(previous);  // the last control, left for the first again
    EXPECT_NE(previous->grab().toImage(), previousFocused)
        << nameOf(previous).toStdString() << " shows no focus mark";
    EXPECT_GT(compared, 30);
}

// Removing a project folder or an Adobe cache folder, or including an excluded path again, with
// the row's own button pressed by keyboard: the rescan that follows leaves the view where it was,
// and the focus goes to the same button of the row that took the removed row's place (the
// button before the list when the last row went).
TEST_F(MainWindowKeyboard, RemovingARowKeepsTheViewAndFocusesTheNextRow) {
    filled.expandAllGroups();
    const struct {
        const char* action;
        const char* pressed;
        const char* nextAction;
        const char* next;  // empty: the button outside the rows
    } cases[] = {
        {"Remove", "/Users/me/Projects", "Remove", "/Users/me/Work"},
        {"Include Again", "/Users/me/Old", "Include Again", "/Users/me/Archive"},
        {"Remove", "/Volumes/Media/Cache", "Remove", "/Volumes/Media/Disk Cache"},
        {"Remove", "/Users/me/Work", "Choose Projects Folder\u2026", ""},
    };
    // The button titled `action` in the row that shows `path`, or outside any row.
    auto rowButton = [this](const QString& action, const QString& path) -> QWidget* {
        for (auto* button : window().findChildren<QAbstractButton*>()) {
            if (button->text() != action || !button->isVisible()) continue;
            if (path.isEmpty()) return button;
            for (auto* label : button->parentWidget()->findChildren<QLabel*>())
                if (label->text() == path) return button;
        }
        return nullptr;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        QWidget* button = rowButton(c.action, c.pressed);
        ASSERT_TRUE(button);
        filled.scrollTo(40);
        ASSERT_EQ(filled.scrollBar()->value(), 40);
        ASSERT_TRUE(filled.scrollArea()->viewport()->rect().contains(
            button->mapTo(filled.scrollArea()->viewport(), QPoint())));
        button->setFocus(Qt::TabFocusReason);
        const int scansBefore = filled.harness.scanCalls();
        userKey(Qt::Key_Space);
        ASSERT_TRUE(filled.harness.rescanFollows(scansBefore));
        serveAllPosted();
        EXPECT_EQ(filled.scrollBar()->value(), 40);
        QWidget* next = rowButton(QString::fromUtf8(c.nextAction), c.next);
        ASSERT_TRUE(next);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

}  // namespace
}  // namespace klarvesta::testing
