// `klarvesta-cli scan --road`: the main window's scan road over in-memory settings.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "CliCommands.h"
#include "ui/ContentView.h"
#include "ui/DefaultContentViewServices.h"
#include "ui/MemorySettingsStore.h"
#include "ui/StoredLists.h"

namespace klarvesta::cli {
namespace {

// Only the project folders, excluded paths and Adobe cache locations come from the arguments; home
// and root are applied through applyLocations instead.
std::shared_ptr<MemorySettingsStore> seededSettings(const ScanArguments& arguments) {
    auto settings = std::make_shared<MemorySettingsStore>();
    settings->setStringArray(kProjectFoldersKey, arguments.projects);
    settings->setStringArray(kExcludedPathsKey, arguments.excluded);
    settings->setData(kAdobeCacheLocationsKey, encodeAdobeCacheLocations(arguments.adobe));
    return settings;
}

}  // namespace

int runScanRoad(const ScanArguments& arguments, std::ostream& out) {
    applyLocations(arguments.home, arguments.root);
    int argc = 1;
    char name[] = "klarvesta-cli";
    char* argv[] = {name, nullptr};
    // argc and argv are declared before the application, so they outlive it, as QCoreApplication
    // requires.
    QCoreApplication application(argc, argv);

    ContentView view(defaultContentViewServices(seededSettings(arguments)));
    QEventLoop loop;
    bool finished = false;
    // The zero-delay timer starts the scan only once the event loop is running, so its completion
    // callback can stop the loop.
    QTimer::singleShot(0, [&] {
        view.performScan([&] {
            finished = true;
            loop.quit();
        });
    });
    // `finished` keeps the loop from being entered after completion has already happened, when
    // quit would no longer end it.
    if (!finished) loop.exec();

    OrderedJson document{{"items", toJson(view.items())},
                         {"statusMessage", view.statusMessage()},
                         {"scanWarnings", view.scanWarnings()},
                         {"projectWarnings", view.projectWarnings()}};
    out << dumpDocument(document) << "\n";
    return 0;
}

}  // namespace klarvesta::cli
