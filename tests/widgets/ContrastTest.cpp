#include <gtest/gtest.h>

#include <QColor>

#include "ui/widgets/style/Contrast.h"

namespace klarvesta::style {
namespace {

TEST(Contrast, RatiosFollowTheWcagDefinition) {
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},  // the grey just below 4.5:1 on white
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(52, 199, 89), Qt::white, 2.22},
        {QColor(32, 35, 38), QColor(32, 35, 38), 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
}

TEST(Contrast, ATranslucentColourIsMeasuredAsPaintedOverItsBackground) {
    EXPECT_EQ(composited(QColor(0, 0, 0, 128), Qt::white).red(), 127);
    EXPECT_EQ(composited(QColor(10, 20, 30), Qt::white), QColor(10, 20, 30));
}

// A colour with enough contrast stays as it is; one without is moved towards `towards` only as
// far as it takes.
TEST(Contrast, ColoursAreLiftedToTheContrastAskedFor) {
    const QColor dark(32, 35, 38);
    const QColor enough(200, 200, 200);
    EXPECT_EQ(withContrast(enough, dark, Qt::white, 3.0), enough);

    const QColor faint(60, 63, 66);
    const QColor lifted = withContrast(faint, dark, Qt::white, 3.0);
    EXPECT_GE(contrastRatio(lifted, dark), 3.0);
    EXPECT_LT(contrastRatio(lifted, dark), 3.6) << "lifted further than needed";
    EXPECT_GT(lifted.red(), faint.red());
}

}  // namespace
}  // namespace klarvesta::style
