// The test runner of the views: a QApplication on the offscreen platform. It is set here as
// well as in the test environment, because test discovery runs this binary at build time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QFile>

#include "ui/BackgroundWork.h"

namespace {

// One screen large enough for every window size the tests ask for: the platform's own is
// 800 × 800, and a main window is kept within its screen. Windows have a frame, as on a desktop.
constexpr const char* kScreens = R"({"windowFrameMargins": true, "screens": [
    {"name": "test", "x": 0, "y": 0, "width": 2560, "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir configDir;  // read while the application starts
    QFile config(configDir.filePath("screens.json"));
    if (!config.open(QIODevice::WriteOnly) || config.write(kScreens) < 0) return 1;
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Work that a test left running (a scan whose window went) ends before the process does.
    klarvesta::backgroundPool().waitForDone();
    return status;
}
