// The program's entry: the application object opens the first main window and the run loop
// runs until the last window has closed. A scan still running then does not keep the process.
#include <QApplication>

#include "ui/BackgroundWork.h"
#include "ui/widgets/app/KlarvestaApp.h"

int main(int argc, char** argv) {
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName("Klarvesta");
        klarvesta::KlarvestaApp app;
        app.openMainWindow();
        QApplication::exec();
    }
    klarvesta::exitIfBackgroundWorkRuns(0);
    return 0;
}
