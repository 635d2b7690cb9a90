#pragma once
// The application object: owns the two process-wide services, opens main windows with their
// menu commands and consent prompt, keeps the settings window, and runs the start-up steps each
// time a main window is shown.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "ui/widgets/app/SettingsWindow.h"

namespace klarvesta {

class ContentView;
class LaunchAnalytics;
class MainWindow;
class UpdateChecker;

class KlarvestaApp : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kCheckForUpdatesTitle = "Check for Updates...";
    static constexpr const char* kSettingsTitle = "Settings\u2026";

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

    // The one settings window, opened (centred on the main window it is asked from) or brought
    // to the front.
    SettingsWindow* openSettings();

    // "Check for Updates...": a user-initiated check on a new main-thread job.
    void checkForUpdatesAction();
    // The start-up steps of a shown main window.
    void onWindowAppear();

private:
    void addCommands(MainWindow* window);
    // Shows the consent prompt over `window` while the analytics service asks for it.
    void followConsent(MainWindow* window);
    static const QWidget* mainWindowAskingForSettings();

    Sources sources_;
    LaunchAnalytics* analytics_ = nullptr;
    UpdateChecker* updateChecker_ = nullptr;
    QPointer<SettingsWindow> settingsWindow_;
};

}  // namespace klarvesta
