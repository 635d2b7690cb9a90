/*
 * Fetches the application's services lazily through a Sources bundle. It opens main windows, each
 * with a fresh ContentView that the window then owns, and wires each window's menus, consent
 * prompt and start-up steps. The default Sources reach the shared LaunchAnalytics and
 * UpdateChecker and build a ContentView over the standard settings store; other Sources can be
 * passed in instead. Settings keeps one SettingsWindow at a time, tracked by a QPointer that
 * clears itself once the window deletes on close.
 */
#include "ui/widgets/app/KlarvestaApp.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "platform/BundleInfo.h"
#include "services/LaunchAnalytics.h"
#include "services/UpdateChecker.h"
#include "ui/ContentView.h"
#include "ui/DefaultContentViewServices.h"
#include "ui/widgets/sheets/AnalyticsConsentView.h"
#include "ui/widgets/app/MainWindow.h"
#include "ui/widgets/app/SettingsWindow.h"
#include "ui/widgets/sheets/SheetPresentation.h"

namespace klarvesta {

namespace {

// The two service functions return references, called on first use. The third makes a new model
// each time a window opens.
KlarvestaApp::Sources standardSources() {
    return {[]() -> LaunchAnalytics& { return LaunchAnalytics::shared(); },
            []() -> UpdateChecker& { return UpdateChecker::shared(); },
            [] { return std::make_unique<ContentView>(defaultContentViewServices(standardSettingsStore())); }};
}

// An empty key sequence leaves the entry without a shortcut.
QAction* addCommand(QMenu* menu, const QString& title, const QKeySequence& shortcut, const char* name) {
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

// The application id names the desktop file that describes the application and its icon.
void declareDesktopIdentity() {
    const QString id = QString::fromStdString(bundleinfo::text("CFBundleIdentifier").value_or(""));
    QGuiApplication::setDesktopFileName(id);
    // The icon comes from the Qt resource named after the id, so the id must match a bundled icon
    // file.
    QApplication::setWindowIcon(QIcon(":/icons/" + id + ".svg"));
}

}  // namespace

KlarvestaApp::KlarvestaApp() : KlarvestaApp(standardSources()) {}

// The default constructor delegates here, so every construction path declares the desktop
// identity.
KlarvestaApp::KlarvestaApp(Sources sources) : sources_(std::move(sources)) { declareDesktopIdentity(); }

LaunchAnalytics& KlarvestaApp::analytics() {
    // Cached after the first call, so the source function runs at most once and later calls return
    // the same object.
    if (!analytics_) analytics_ = &sources_.analytics();
    return *analytics_;
}

UpdateChecker& KlarvestaApp::updateChecker() {
    if (!updateChecker_) updateChecker_ = &sources_.updateChecker();
    return *updateChecker_;
}

MainWindow* KlarvestaApp::openMainWindow() {
    std::unique_ptr<ContentView> model = sources_.makeContentView();
    auto* window = new MainWindow(*model, updateChecker());
    // Ownership moves from the unique_ptr into the window's object tree. The window is built first
    // so it can be the parent, and WA_DeleteOnClose then frees both.
    model.release()->setParent(window);  // the model lives as long as its window
    window->setAttribute(Qt::WA_DeleteOnClose);
    addCommands(window);
    // Connected before show, because showEvent emits appeared on the first show.
    connect(window, &MainWindow::appeared, this, &KlarvestaApp::onWindowAppear);
    window->show();
    followConsent(window);
    return window;
}

void KlarvestaApp::addCommands(MainWindow* window) {
    QMenu* appMenu = window->menuBar()->addMenu("Klarvesta");
    connect(addCommand(appMenu, "About Klarvesta", {}, "aboutAction"), &QAction::triggered, window, [this, window] {
        QMessageBox::about(window, "About Klarvesta", "Klarvesta " + updateChecker().currentVersion());
    });
    connect(addCommand(appMenu, kCheckForUpdatesTitle, QKeySequence(Qt::CTRL | Qt::Key_U), "checkForUpdatesAction"),
            &QAction::triggered, this, &KlarvestaApp::checkForUpdatesAction);
    appMenu->addSeparator();
    connect(addCommand(appMenu, kSettingsTitle, QKeySequence::Preferences, "settingsAction"), &QAction::triggered,
            this, &KlarvestaApp::openSettings);
    appMenu->addSeparator();
    // Queued, so the quit runs after the triggering menu action has returned.
    connect(addCommand(appMenu, "Quit Klarvesta", QKeySequence::Quit, "quitAction"), &QAction::triggered,
            qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    QMenu* fileMenu = window->menuBar()->addMenu("File");
    connect(addCommand(fileMenu, "New Window", QKeySequence::New, "newWindowAction"), &QAction::triggered, this,
            [this] { openMainWindow(); });
    connect(addCommand(fileMenu, "Close Window", QKeySequence::Close, "closeWindowAction"), &QAction::triggered,
            window, &QWidget::close);
}

void KlarvestaApp::followConsent(MainWindow* window) {
    auto show = [this, window](bool showing) {
        // Nothing happens when consent is no longer asked for, or when this window already has a
        // prompt, so a repeated signal never stacks a second sheet.
        if (!showing || window->findChild<AnalyticsConsentView*>()) return;
        auto* prompt = new AnalyticsConsentView(analytics(), window);
        prompt->setAttribute(Qt::WA_DeleteOnClose);
        presentSheet(prompt);
    };
    // The window is the connection's context, so the connection ends with the window. The direct
    // call then covers a consent request that was already pending.
    connect(&analytics(), &LaunchAnalytics::showingConsentChanged, window, show);
    show(analytics().showingConsent());
}

SettingsWindow* KlarvestaApp::openSettings() {
    if (!settingsWindow_) {
        settingsWindow_ = new SettingsWindow(analytics());
        settingsWindow_->setAttribute(Qt::WA_DeleteOnClose);
        // Positioned only when the window is first created; later calls just bring it to the
        // front.
        if (const QWidget* window = mainWindowAskingForSettings()) settingsWindow_->placeOver(window);
    }
    settingsWindow_->show();
    settingsWindow_->raise();
    settingsWindow_->activateWindow();
    return settingsWindow_;
}

// The active main window, else the first one shown.
const QWidget* KlarvestaApp::mainWindowAskingForSettings() {
    // If the active window is not a main window (for example the settings window itself), the cast
    // fails and the first visible main window is used.
    if (auto* active = qobject_cast<MainWindow*>(QApplication::activeWindow())) return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(window) && window->isVisible()) return window;
    return nullptr;
}

void KlarvestaApp::checkForUpdatesAction() {
    // Deferred to a later event-loop turn so the menu action returns first; true marks the check
    // as user-initiated.
    QTimer::singleShot(0, this, [this] { updateChecker().checkForUpdates(true); });
}

void KlarvestaApp::onWindowAppear() {
    // Runs for every main window that appears. The automatic update check, marked false, starts on
    // a later event-loop turn.
    analytics().start();
    QTimer::singleShot(0, this, [this] { updateChecker().checkForUpdates(false); });
}

}  // namespace klarvesta
