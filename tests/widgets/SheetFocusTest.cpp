// The two cleanup sheets driven by keyboard alone: every control Tab reaches in them shows that it
// has the focus, from the one that has it when the sheet opens (the list, or the result text:
// frameless, scrolled with the arrow keys) to the default button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include "FilledWindow.h"
#include "ui/widgets/controls/LazyColumn.h"

namespace klarvesta::testing {
namespace {

QString nameOf(const QWidget* widget) {
    QString name = widget->objectName();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) name += " \"" + button->text() + "\"";
    return QString("%1 %2").arg(widget->metaObject()->className(), name);
}

class SheetFocus : public ::testing::Test {
protected:
    void SetUp() override {
        filled.harness.script->engine = [](const std::vector<FolderItem>&, RemovalMethod method, bool,
                                           const ContentViewServices::CleanupProgress&) {
            CleanupResult result;
            result.method = method;
            return result;
        };
        filled.open(QSize(1000, 700));
        for (const FolderItem& item : filled.harness.view->items())
            if (!item.removalRestriction) filled.harness.view->setItemSelected(item.id, true);
        serveAllPosted();
    }

    MainWindow& window() { return *filled.window; }

    // From the control that has the focus when `sheet` opens, presses Tab until the focus comes
    // back to it; each control is pictured while it has the focus and again once Tab has moved
    // on. Returns the names of the controls reached, the first one first.
    std::vector<QString> tabAround(QDialog* sheet) {
        QApplication::setActiveWindow(sheet);
        serveAllPosted();
        QPointer<QWidget> first = QApplication::focusWidget();
        if (!first || !sheet->isAncestorOf(first)) {
            ADD_FAILURE() << "nothing in the sheet has the focus";
            return {};
        }
        std::vector<QString> reached{nameOf(first)};
        QPointer<QWidget> previous = first;
        QImage previousFocused = first->grab().toImage();
        for (int press = 0; press < 40; ++press) {
            userKey(Qt::Key_Tab);
            serveAllPosted();
            QWidget* focus = QApplication::focusWidget();
            if (!focus || !sheet->isAncestorOf(focus)) {
                ADD_FAILURE() << "Tab left the sheet";
                return reached;
            }
            EXPECT_NE(previous->grab().toImage(), previousFocused) << nameOf(previous).toStdString() << " shows no focus mark";
            if (focus == first) return reached;
            reached.push_back(nameOf(focus));
            previous = focus;
            previousFocused = focus->grab().toImage();
        }
        ADD_FAILURE() << "Tab never came back to " << nameOf(first).toStdString();
        return reached;
    }

    FilledWindow filled;
};

// The list has the focus when the sheet opens: it shows the focus ring from the start.
TEST_F(SheetFocus, EveryTabStopOfTheConfirmationSheetShowsItsFocus) {
    filled.harness.view->requestCleanup();
    ASSERT_TRUE(serveEventsUntil([this] { return window().confirmationSheet() && window().confirmationSheet()->isVisible(); }));
    QApplication::setActiveWindow(window().confirmationSheet());
    serveAllPosted();
    QWidget* list = QApplication::focusWidget();
    ASSERT_TRUE(list);
    const QImage opened = list->grab().toImage();
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    for (const QPoint point : {QPoint(opened.width() / 2, 1), QPoint(1, opened.height() / 2)})
        EXPECT_EQ(opened.pixelColor(point), highlight) << "no focus ring at " << point.x() << "," << point.y();
    const std::vector<QString> reached = tabAround(window().confirmationSheet());
    ASSERT_GE(reached.size(), 3u);
    EXPECT_EQ(reached.front(), "klarvesta::GrowingScrollArea findingList");  // the list, scrolled with the arrow keys
    EXPECT_EQ(reached.back(), "klarvesta::style::ProminentButton confirmButton \"Move to Trash\"");
}

TEST_F(SheetFocus, EveryTabStopOfTheResultSheetShowsItsFocus) {
    filled.harness.view->requestCleanup();
    ASSERT_TRUE(serveEventsUntil([this] { return window().confirmationSheet() && window().confirmationSheet()->isVisible(); }));
    window().confirmationSheet()->findChild<QPushButton*>("confirmButton")->click();
    ASSERT_TRUE(serveEventsUntil([this] { return window().resultSheet() && window().resultSheet()->isVisible(); }));
    const std::vector<QString> reached = tabAround(window().resultSheet());
    EXPECT_EQ(reached, (std::vector<QString>{"QPlainTextEdit resultSummary", "QPushButton doneButton \"Done\""}));
}

}  // namespace
}  // namespace klarvesta::testing
