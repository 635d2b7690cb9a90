/*
 * Checks how wrapped text breaks into lines and how tall the label built on that wrapping is.
 * linesOf turns the start and length pairs from wrapping::lines into substrings, so each case can
 * compare readable lines. The case table measures its widths from the application's font. The
 * label test compares heightForWidth with the line count that wrapping gives at three widths.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>

#include "WidgetFixtures.h"
#include "ui/widgets/wrapping/WrappedLabel.h"
#include "ui/widgets/wrapping/WrappedText.h"

namespace klarvesta::testing {
namespace {

std::vector<QString> linesOf(const QString& text, const QFont& font, int width) {
    std::vector<QString> lines;
    for (const auto& [start, length] : wrapping::lines(text, font, width)) lines.push_back(text.mid(start, length));
    return lines;
}

TEST(WrappedText, BreaksAtSpacesAndInsideWordsLongerThanALine) {
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    // The advance is cut to an int, so one is added to keep the text within the width: an advance
    // of 61.4 gives 62.
    const int twoWords = int(metrics.horizontalAdvance("alpha beta")) + 1;
    const int oneWord = int(metrics.horizontalAdvance("alpha")) + 1;
    struct Case {
        const char* name;
        QString text;
        int width;
        std::vector<QString> lines;
    } cases[] = {
        {"fits", "alpha beta", twoWords, {"alpha beta"}},
        {"breaks at the space that overflows", "alpha beta gamma", twoWords, {"alpha beta", "gamma"}},
        {"spaces at a break are dropped", "alpha   beta", oneWord, {"alpha", "beta"}},
        {"a line break always breaks", "alpha\nbeta", twoWords * 3, {"alpha", "beta"}},
        {"a long word breaks anywhere", "alphaalphaalpha", oneWord, {"alpha", "alpha", "alpha"}},
        {"empty text is one empty line", "", oneWord, {""}},
        {"a width below one character takes one per line", "ab", 1, {"a", "b"}},
    };
    // The case's name goes with each failure, so it shows which case broke.
    for (const auto& c : cases) EXPECT_EQ(linesOf(c.text, font, c.width), c.lines) << c.name;
}

TEST(WrappedText, TheLabelIsAsTallAsItsLinesAndNeverAsksForWidth) {
    const QString text = "Stop its servers and builds before removal. Reinstall with npm install.";
    WrappedLabel label(text);
    const QFontMetrics metrics(label.font());
    for (int width : {80, 200, 2000}) {
        const int lines = int(wrapping::lines(text, label.font(), width).size());
        // The lines' heights plus a leading between each pair: 3 lines of height 16 with leading 1
        // give 3*16 + 2*1 = 50.
        EXPECT_EQ(label.heightForWidth(width), lines * metrics.height() + (lines - 1) * metrics.leading()) << width;
    }
    EXPECT_GT(label.heightForWidth(80), label.heightForWidth(2000));
    // The label asks for no more than one widest character, so it never needs room for a whole
    // word.
    EXPECT_LE(label.minimumSizeHint().width(), metrics.maxWidth());
    EXPECT_EQ(label.text(), text);
}

}  // namespace
}  // namespace klarvesta::testing
