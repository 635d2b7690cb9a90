#pragma once
// The application object: owns the two process-wide services, opens main windows with their
// menu commands, and runs the start-up steps each time a main window is shown.
#include <QObject>
#include <functional>
#include <memory>

namespace klarvesta {

class ContentView;
class LaunchAnalytics;
class MainWindow;
class UpdateChecker;

class KlarvestaApp : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kCheckForUpdatesTitle = "Check for Updates...";

    struct Sources {
        std::function<LaunchAnalytics&()> analytics;
        std::function<UpdateChecker&()> updateChecker;
        // A new window model for each main window.
        std::function<std::unique_ptr<ContentView>()> makeContentView;
    };
    // The shared services and the window model over the standard defaults.
    KlarvestaApp();
    explicit KlarvestaApp(Sources sources);

    // The services, created on first use.
    LaunchAnalytics& analytics();
    UpdateChecker& updateChecker();

    // Opens a new main window with its own model; the window deletes itself when closed.
    MainWindow* openMainWindow();

    // "Check for Updates...": a user-initiated check on a new main-thread job.
    void checkForUpdatesAction();
    // The start-up steps of a shown main window.
    void onWindowAppear();

private:
    void addCommands(MainWindow* window);

    Sources sources_;
    LaunchAnalytics* analytics_ = nullptr;
    UpdateChecker* updateChecker_ = nullptr;
};

}  // namespace klarvesta
