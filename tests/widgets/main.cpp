// The test runner of the views: a QApplication on the offscreen platform. It is set here as
// well as in the test environment, because test discovery runs this binary at build time.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
