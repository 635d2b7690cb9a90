#pragma once
// What a user does to a view in the widget tests: clicks, keys, menu choices, and a
// screenshot of the view for review. Events go through QApplication::sendEvent, so a
// disabled widget ignores them exactly as it ignores a real click.
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Shots.h"

#include "support/Printers.h"
#include "support/QtPrinters.h"

namespace klarvesta::testing {

// Serves the events already posted, including deferred deletions.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Serves the main thread's events for `ms` milliseconds (work of the player's own threads).
inline void letTimePass(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Where a user clicks a widget: the box of a check box or radio button, else the centre.
inline QPoint clickPoint(QWidget* widget) {
    QStyle::SubElement indicator;
    if (qobject_cast<QCheckBox*>(widget))
        indicator = QStyle::SE_CheckBoxIndicator;
    else if (qobject_cast<QRadioButton*>(widget))
        indicator = QStyle::SE_RadioButtonIndicator;
    else
        return widget->rect().center();
    QStyleOptionButton option;
    option.initFrom(widget);
    return widget->style()->subElementRect(indicator, &option, widget).center();
}

// A left click at `at` (where a user clicks the widget by default).
inline void click(QWidget* widget, QPoint at = {-1, -1}) {
    ASSERT_NE(widget, nullptr);
    const QPointF local = at == QPoint(-1, -1) ? QPointF(clickPoint(widget)) : QPointF(at);
    const QPointF window = widget->mapTo(widget->window(), local);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, window, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, window, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    settle();
}

// A key press and release on the focused widget of `window` (the window itself when nothing
// has focus); an unhandled key goes up to the window, as a real one does.
inline void pressKey(QWidget* window, Qt::Key key) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    settle();
}

// The visible descendant of `root` of type T whose text is `text`, or nullptr.
template <typename T>
T* findByText(QWidget* root, const QString& text) {
    for (T* widget : root->findChildren<T*>())
        if (widget->text() == text && widget->isVisibleTo(root)) return widget;
    return nullptr;
}

// Every visible label of `root`, in layout order (top to bottom, then left to right).
inline QStringList visibleTexts(QWidget* root) {
    QList<QLabel*> labels;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && !label->text().isEmpty()) labels.push_back(label);
    std::sort(labels.begin(), labels.end(), [root](QLabel* a, QLabel* b) {
        const QPoint pa = a->mapTo(root, QPoint()), pb = b->mapTo(root, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (QLabel* label : labels) texts.push_back(label->text());
    return texts;
}

// Clicks `button`, whose menu opens, and chooses the item titled `item` in it. The menu
// runs its own event loop: the choice is made from inside it, and a menu that shows no such
// item is closed, so the test goes on and fails.
inline void chooseFromMenu(QPushButton* button, const QString& item) {
    ASSERT_NE(button, nullptr);
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    bool chosen = false;
    QTimer::singleShot(0, menu, [&] {
        for (QAction* action : menu->actions()) {
            if (action->text() != item || !menu->isVisible()) continue;
            click(menu, menu->actionGeometry(action).center());
            chosen = true;
        }
        if (menu->isVisible()) menu->close();
    });
    click(button);
    EXPECT_TRUE(chosen) << "no menu item " << item.toStdString();
}

// Saves a picture of `view` as <name>.png for review, in shotsFolder(). A folder that cannot
// be written is reported, not a test failure.
inline void saveShot(QWidget* view, const std::string& name) {
    const QString folder = shotsFolder();
    const QString file = folder + "/" + QString::fromStdString(name) + ".png";
    // A panel is pictured at the height its content asks for at its width.
    if (!qobject_cast<QDialog*>(view)) {
        const int height = view->hasHeightForWidth() ? view->heightForWidth(view->width()) : -1;
        view->resize(view->width(), height > 0 ? height : view->sizeHint().height());
        settle();
    }
    if (!QDir().mkpath(folder) || !view->grab().save(file))
        std::fprintf(stderr, "screenshot not saved: %s\n", file.toLocal8Bit().constData());
}

}  // namespace klarvesta::testing
