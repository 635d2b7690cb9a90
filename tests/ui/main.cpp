// The test runner of the window model: a QCoreApplication so that queued calls and the
// thread pool work as they do in the program.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ui/BackgroundWork.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Work that a test left running (a scan whose window went) ends before the process does.
    klarvesta::backgroundPool().waitForDone();
    return status;
}
