#include <gtest/gtest.h>

#include "UserInput.h"
#include "ui/widgets/ElidedLabel.h"

namespace klarvesta::testing {
namespace {

TEST(ElidedLabel, ShowsOneLineCutWithAnEllipsisOnlyWhenItDoesNotFit) {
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
        auto* label = new ElidedLabel({}, Qt::ElideRight, &window);
        label->setFullText(c.text);
        label->resize(c.width, label->sizeHint().height());
        window.show();
        settle();
        const QString shown = label->text();
        EXPECT_FALSE(shown.contains('\n'));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), c.width);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
            continue;
        }
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_GT(shown.size(), 10);
        EXPECT_TRUE(label->fullText().startsWith(shown.chopped(1)));
        // Given the width back, it shows the whole text again.
        label->resize(label->fontMetrics().horizontalAdvance(label->fullText()) + 10, label->height());
        settle();
        EXPECT_EQ(label->text(), label->fullText());
    }
}

}  // namespace
}  // namespace klarvesta::testing
