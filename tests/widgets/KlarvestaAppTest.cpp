/*
 * Checks the application object that opens main windows and a settings pane over the fixture's
 * launch analytics and update checker. The fixture stands in for the network: feed requests and
 * analytics sends are only counted, and no feed request ever gets a reply, so a launch check stays
 * pending. Each test builds the app with makeApp, opens a window, serves the event loop until the
 * launch work settles, and then checks the consent prompt, the update check, the window icon, the
 * prompt across windows, or the settings pane. Each test ends by closing its windows and serving
 * events briefly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>

#include "WidgetFixtures.h"
#include "platform/UserDefaults.h"
#include "services/LaunchAnalytics.h"
#include "services/UpdateChecker.h"
#include "support/Fixture.h"
#include "ui/widgets/sheets/AnalyticsConsentView.h"
#include "ui/widgets/panels/AnalyticsSettingsView.h"
#include "ui/widgets/app/KlarvestaApp.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::testing {
namespace {

// The application over services whose network the test plays: the feed never answers and
// the analytics sender only counts.
class KlarvestaAppTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before defaults, defaults before
    // analytics, and the counters the lambdas increment are set to zero before either service can
    // call them.
    KlarvestaAppTest()
        : defaults(dir / "defaults.plist"),
          analytics(defaults, QString("https://analytics.example.com/event"),
                    [this](const QUrl&, const QByteArray&, std::function<void()>) {
                        // Each send is only counted; the third argument is ignored, so no send
                        // ever completes.
                        ++sends;
                        // The sender gets back a callable that does nothing.
                        return std::function<void()>([] {});
                    }),
          checker("1.0", 1, QString("14.0.0"), [this](const QNetworkRequest&, std::function<void(FeedReply)>) {
              // The reply callback is dropped, so the check started by this request never finishes
              // and the checker keeps reporting that it is checking.
              ++feedRequests;
          }) {}

    KlarvestaApp makeApp() {
        // The first two factories hand out the fixture's own services by reference, so the
        // assertions see the app's analytics and checker. The third builds a new ContentView over
        // the shared script and store on each call.
        return KlarvestaApp({[this]() -> LaunchAnalytics& { return analytics; },
                             [this]() -> UpdateChecker& { return checker; },
                             [this] { return std::make_unique<ContentView>(scriptedServices(script, store)); }});
    }

    TempDir dir;
    UserDefaults defaults;
    int sends = 0;
    int feedRequests = 0;
    LaunchAnalytics analytics;
    UpdateChecker checker;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
};

// Looks the action up by object name among the menu bar's descendants; gives nullptr when none is
// found.
QAction* command(MainWindow* window, const char* name) { return window->menuBar()->findChild<QAction*>(name); }

TEST_F(KlarvestaAppTest, ShownWindowAsksForConsentAndRunsOneLaunchCheck) {
    KlarvestaApp app = makeApp();
    MainWindow* window = app.openMainWindow();
    // Waits for the single launch feed request and for the window's start-up scan to end.
    ASSERT_TRUE(serveEventsUntil([&] { return feedRequests == 1 && !window->model().isScanning(); }));
    EXPECT_TRUE(analytics.showingConsent());
    EXPECT_TRUE(checker.isChecking());
    // Nothing reached the counting sender while consent is unanswered.
    EXPECT_EQ(sends, 0);

    // The menu command while the launch check waits for the feed: dropped by the checker.
    QAction* check = command(window, "checkForUpdatesAction");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), "Check for Updates...");
    EXPECT_EQ(check->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    check->trigger();
    // The trigger is given time to issue a second request; the count staying at 1 shows it was
    // dropped.
    serveEventsFor(50);
    EXPECT_EQ(feedRequests, 1);
    window->close();
    serveEventsFor(20);
}

TEST_F(KlarvestaAppTest, WindowsCarryTheApplicationIdAndItsIcon) {
    KlarvestaApp app = makeApp();
    // Building the app is enough to set the desktop file name; no window is opened yet.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "com.zel.klarvesta");
    const QString iconFile = ":/icons/com.zel.klarvesta.svg";
    ASSERT_TRUE(QFile::exists(iconFile)) << "the icon is not compiled in";
    const QImage drawn = QIcon(iconFile).pixmap(64, 64).toImage();
    // A null pixmap means the SVG could not be rendered at all.
    ASSERT_FALSE(drawn.isNull()) << "the SVG icon could not be drawn (is Qt's SVG plug-in installed?)";
    MainWindow* window = app.openMainWindow();
    // The pixels are compared, not icon objects, so the window must carry the same drawn icon.
    EXPECT_EQ(window->windowIcon().pixmap(64, 64).toImage(), drawn);
    window->close();
    serveEventsFor(20);
}

AnalyticsConsentView* prompt(MainWindow* window) {
    auto* view = window->findChild<AnalyticsConsentView*>();
    // A prompt that exists but is hidden counts as gone, which is how a closed prompt is detected.
    return view && view->isVisible() ? view : nullptr;
}

TEST_F(KlarvestaAppTest, EveryWindowShowsThePromptAndOneAnswerClosesItInAll) {
    KlarvestaApp app = makeApp();
    MainWindow* first = app.openMainWindow();
    ASSERT_TRUE(serveEventsUntil([&] { return prompt(first) != nullptr; }));
    // Rejecting is what Escape does, and the prompt must stay because no answer was given.
    prompt(first)->reject();  // Escape: the prompt stays
    EXPECT_NE(prompt(first), nullptr);

    command(first, "newWindowAction")->trigger();
    MainWindow* second = nullptr;
    // The new window is not returned to the test, so it is found among the top-level widgets as
    // the visible MainWindow that is not `first`.
    ASSERT_TRUE(serveEventsUntil([&] {
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<MainWindow*>(widget); window && window != first && window->isVisible())
                second = window;
        return second && prompt(second);
    }));
    EXPECT_NE(prompt(first), nullptr);

    auto* allow = prompt(second)->findChild<QPushButton*>("allowButton");
    ASSERT_TRUE(allow);
    userClick(allow);
    serveEventsFor(20);
    EXPECT_EQ(prompt(first), nullptr);
    EXPECT_EQ(prompt(second), nullptr);
    // One click in the second window records consent and closes the prompt in both windows.
    EXPECT_EQ(analytics.consent(), std::optional<bool>(true));
    // The second window's launch check is dropped while the first one waits for the feed.
    EXPECT_EQ(feedRequests, 1);
    first->close();
    second->close();
    serveEventsFor(20);
}

TEST_F(KlarvestaAppTest, SettingsCommandOpensOneSettingsWindow) {
    KlarvestaApp app = makeApp();
    MainWindow* window = app.openMainWindow();
    QAction* settings = command(window, "settingsAction");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->text(), QString::fromUtf8("Settings\u2026"));
    settings->trigger();
    // After the trigger, openSettings hands back the pane the command opened.
    QWidget* pane = app.openSettings();
    ASSERT_TRUE(pane && pane->findChild<AnalyticsSettingsView*>());
    EXPECT_TRUE(pane->isVisible());
    settings->trigger();
    // A second trigger leaves the same pane in place; no second settings window is made.
    EXPECT_EQ(app.openSettings(), pane);
    pane->close();
    window->close();
    serveEventsFor(20);
}

}  // namespace
}  // namespace klarvesta::testing
