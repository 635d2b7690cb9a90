/*
 * Tests a label that keeps its full text and shows only what fits, with an ellipsis where the text
 * is cut. The single-line cases check that line breaks turn into spaces, that the shown text fits
 * the width, and that the tooltip and the accessible name always carry the whole text. A fixture
 * builds a selectable path shortened in the middle and checks that copying by Ctrl+C, by the
 * context menu or from a partial selection yields the real path. The last tests check underscore
 * ink at small pixel sizes and a two-line limit. settle() runs after each resize, before the shown
 * text is read.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "UserInput.h"
#include "ui/widgets/wrapping/ElidedLabel.h"

namespace klarvesta::testing {
namespace {

TEST(ElidedLabel, ShowsOneLineCutWithAnEllipsisOnlyWhenItDoesNotFit) {
    // Fifteen characters of prefix plus six 23-character repetitions make 153 characters, which
    // the cases expect to overflow 300 pixels.
    const QString longText = "Move to Trash: " + QString("Python Pip Wheel Cache ").repeated(6);
    const struct {
        const char* name;
        QString text;
        int width;
        QString shown;  // empty: cut with an ellipsis
    } cases[] = {
        {"fits", "Scan complete. Found 3 item(s).", 400, "Scan complete. Found 3 item(s)."},
        {"line breaks show as spaces", "Move to Trash: a\nb\r\nc", 400, "Move to Trash: a b c"},
        {"too long", longText, 300, ""},
        {"too long with a line break", "Delete Permanently: one\n" + longText, 300, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // ElideRight keeps the start of the text, which the prefix check further down relies on.
        auto* label = new ElidedLabel({}, Qt::ElideRight, &window);
        label->setFullText(c.text);
        // Uses the size hint's height, so only the width limits what is shown.
        label->resize(c.width, label->sizeHint().height());
        window.show();
        settle();
        const QString shown = label->text();
        // Holds even for input with line breaks, because this label shows a single line.
        EXPECT_FALSE(shown.contains('\n'));
        // Whatever is shown, the tooltip and the accessible name carry the whole text.
        EXPECT_EQ(label->toolTip(), label->fullText());
        EXPECT_EQ(label->accessibleName(), label->fullText());
        // Whatever is shown, whole or cut, must fit inside the width the label was given.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), c.width);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
            continue;
        }
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // Shows that the cut kept a real start of the text and did not shrink to the ellipsis
        // alone.
        EXPECT_GT(shown.size(), 10);
        // chopped(1) removes the ellipsis, and what remains must be the beginning of the full
        // text.
        EXPECT_TRUE(label->fullText().startsWith(shown.chopped(1)));
        // Given the width back, it shows the whole text again.
        label->resize(label->fontMetrics().horizontalAdvance(label->fullText()) + 10, label->height());
        settle();
        EXPECT_EQ(label->text(), label->fullText());
    }
}

// A selectable path shortened in the middle: what a user copies from it is the real path.
class ElidedPathCopy : public ::testing::Test {
protected:
    // A 260-pixel width shortens the path in the middle. The position of the ellipsis is stored
    // for the partial-selection cases.
    void SetUp() override {
        label = new ElidedLabel(kPath, Qt::ElideMiddle, &window);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->resize(260, label->sizeHint().height());
        window.show();
        settle();
        ellipsis = label->text().indexOf(QChar(0x2026));
        // Requires more than five characters before the ellipsis, so that the "before" case
        // selects a non-empty part.
        ASSERT_GT(ellipsis, 5) << label->text().toStdString();
        // Seeds the clipboard, so a copy that does nothing leaves this text and fails the
        // comparison.
        QGuiApplication::clipboard()->setText("before");
    }

    // Drags the mouse across the whole label, as a user selects the text.
    void selectByDragging() {
        const int y = label->height() / 2;
        const QPoint from(0, y), to(label->width() - 1, y);
        // Press at the left edge, move with the left button held, release at the right edge.
        // sendEvent delivers each event synchronously.
        QMouseEvent press(QEvent::MouseButtonPress, from, label->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent move(QEvent::MouseMove, to, label->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, label->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(label, &release);
        // The selection is the shown text, ellipsis included. The tests then expect the copy to
        // expand the ellipsis into the hidden characters.
        ASSERT_EQ(label->selectedText(), label->text());
    }
    void pressCtrlC() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
        QApplication::sendEvent(label, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, "c");
        QApplication::sendEvent(label, &release);
    }
    // Opens the label's context menu and chooses "Copy".
    void copyFromTheContextMenu() {
        const QPoint at = label->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &event);
        // The menu must already be showing when sendEvent returns, so it is looked up as the
        // active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no context menu";
        QAction* copy = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().remove('&').startsWith("Copy")) copy = action;
        ASSERT_NE(copy, nullptr);
        copy->trigger();
        menu->close();
        settle();
    }
    QString copied() const { return QGuiApplication::clipboard()->text(); }

    // The non-ASCII letters and spaces must survive the copy, and the path is long enough to be
    // shortened at 260 pixels.
    const QString kPath = QString::fromUtf8(
        "/home/me/Projects/\u00dcn\u00efc\u00f6d\u00e9 \u00c5lpha Client Portal/"
        "a-very-long-middle-folder-name-end/dist");
    QWidget window;
    ElidedLabel* label = nullptr;
    int ellipsis = -1;
};

TEST_F(ElidedPathCopy, SelectingAllAndPressingCtrlCCopiesTheWholePath) {
    selectByDragging();
    pressCtrlC();
    // Only the shortened text was selected, yet the whole path is expected.
    EXPECT_EQ(copied(), kPath);
}

TEST_F(ElidedPathCopy, TheContextMenusCopyCopiesTheWholePath) {
    selectByDragging();
    copyFromTheContextMenu();
    EXPECT_EQ(copied(), kPath);
}

// A part of the shown text copies as that part of the path; a part across the ellipsis takes
// in what the ellipsis stands for.
TEST_F(ElidedPathCopy, APartOfTheTextCopiesThatPartOfThePath) {
    const int shown = int(label->text().size());
    // hidden is the number of path characters that the ellipsis replaces: with a 90-character path
    // and 40 shown, hidden is 51, and shown index i after the ellipsis maps to path index i +
    // hidden - 1.
    const int hidden = int(kPath.size()) - shown + 1;
    const struct {
        const char* name;
        int start, length;
        QString copied;
    } cases[] = {
        {"before the ellipsis", 1, ellipsis - 2, kPath.mid(1, ellipsis - 2)},
        {"after the ellipsis", ellipsis + 2, shown - ellipsis - 3,
         kPath.mid(ellipsis + hidden + 1, shown - ellipsis - 3)},
        {"across the ellipsis", 3, shown - 6, kPath.mid(3, kPath.size() - 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // setSelection counts in characters of the shown text, not of the path.
        label->setSelection(c.start, c.length);
        pressCtrlC();
        EXPECT_EQ(copied(), c.copied);
    }
}

// A status line may take a second line; only what does not fit on two is cut.
// At small sizes the underscore reaches below the font's descent; a label as tall as its size
// hint must still draw it, or "node_modules" reads as "node modules".
TEST(ElidedLabel, DrawsTheUnderscoreAtEverySmallSize) {
    for (int pixels = 9; pixels <= 16; ++pixels) {
        SCOPED_TRACE(pixels);
        QWidget window;
        auto* label = new ElidedLabel({}, Qt::ElideMiddle, &window);
        QFont font = label->font();
        font.setPixelSize(pixels);
        label->setFont(font);
        label->setFullText("___");
        // The label is exactly as tall as its size hint, which is the height the underscore must
        // fit within.
        label->resize(label->sizeHint());
        window.show();
        settle();
        const QImage image = label->grab().toImage();
        const QColor text = label->palette().color(QPalette::WindowText);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::abs(qGray(image.pixel(x, y)) - qGray(text.rgb())) < 96) ++inked;
        EXPECT_GT(inked, 0) << "the underscores are cut off";
    }
}

TEST(ElidedLabel, AStatusLineTakesASecondLineBeforeItIsCut) {
    const QString word = "Delete Permanently: ";
    const struct {
        const char* name;
        QString text;
        int lines;
        bool cut;
    } cases[] = {
        {"one line", "Scan complete. Found 4 item(s).", 1, false},
        {"two lines", word.repeated(3).trimmed(), 2, false},
        {"more than two", word.repeated(12).trimmed(), 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* label = new ElidedLabel({}, Qt::ElideRight);
        // Allows at most two lines before the text is cut.
        label->setMaximumLines(2);
        label->setFullText(c.text);
        column->addWidget(label);
        // The stretch below keeps the label at its own height instead of filling the window.
        column->addStretch(1);
        // Two repetitions plus 4 pixels of slack fit on one line, so the line breaks in these
        // cases are predictable.
        const int width = label->fontMetrics().horizontalAdvance(word.repeated(2)) + 4;
        // Adds the layout's side margins, so that the label itself receives the computed width.
        window.resize(width + column->contentsMargins().left() + column->contentsMargins().right(), 200);
        window.show();
        settle();
        const QStringList lines = label->text().split('\n');
        EXPECT_EQ(lines.size(), c.lines) << label->text().toStdString();
        // (The platform's cut may run over by a fraction of a pixel.)
        for (const QString& line : lines) EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width() + 1);
        EXPECT_EQ(label->text().endsWith(QChar(0x2026)), c.cut) << label->text().toStdString();
        if (!c.cut) {
            // Joining with a space must rebuild the original text, so lines break only at spaces
            // and drop the space where they break.
            EXPECT_EQ(lines.join(' '), c.text);
        }
        EXPECT_GE(label->height(), c.lines * label->fontMetrics().height()) << "each line has its height";
    }
}

}  // namespace
}  // namespace klarvesta::testing
