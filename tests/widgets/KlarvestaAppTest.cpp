#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

#include "WidgetFixtures.h"
#include "platform/UserDefaults.h"
#include "services/LaunchAnalytics.h"
#include "services/UpdateChecker.h"
#include "support/Fixture.h"
#include "ui/widgets/KlarvestaApp.h"
#include "ui/widgets/MainWindow.h"

namespace klarvesta::testing {
namespace {

// The application over services whose network the test plays: the feed never answers and
// the analytics sender only counts.
class KlarvestaAppTest : public ::testing::Test {
protected:
    KlarvestaAppTest()
        : defaults(dir / "defaults.plist"),
          analytics(defaults, QString("https://analytics.example.com/event"),
                    [this](const QUrl&, const QByteArray&, std::function<void()>) {
                        ++sends;
                        return std::function<void()>([] {});
                    }),
          checker("1.0", 1, QString("14.0.0"), [this](const QNetworkRequest&, std::function<void(FeedReply)>) {
              ++feedRequests;
          }) {}

    KlarvestaApp makeApp() {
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

QAction* command(MainWindow* window, const char* name) { return window->menuBar()->findChild<QAction*>(name); }

TEST_F(KlarvestaAppTest, ShownWindowAsksForConsentAndRunsOneLaunchCheck) {
    KlarvestaApp app = makeApp();
    MainWindow* window = app.openMainWindow();
    ASSERT_TRUE(serveEventsUntil([&] { return feedRequests == 1 && !window->model().isScanning(); }));
    EXPECT_TRUE(analytics.showingConsent());
    EXPECT_TRUE(checker.isChecking());
    EXPECT_EQ(sends, 0);

    // The menu command while the launch check waits for the feed: dropped by the checker.
    QAction* check = command(window, "checkForUpdatesAction");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), "Check for Updates...");
    EXPECT_EQ(check->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    check->trigger();
    serveEventsFor(50);
    EXPECT_EQ(feedRequests, 1);
    window->close();
    serveEventsFor(20);
}

TEST_F(KlarvestaAppTest, EveryNewWindowRunsTheStartUpStepsAgain) {
    KlarvestaApp app = makeApp();
    MainWindow* first = app.openMainWindow();
    ASSERT_TRUE(serveEventsUntil([&] { return feedRequests == 1; }));
    analytics.setConsent(false);
    ASSERT_FALSE(analytics.showingConsent());
    command(first, "newWindowAction")->trigger();
    ASSERT_TRUE(serveEventsUntil([&] {
        std::lock_guard lock(script->mutex);
        return script->scanCalls == 2;
    }));
    // Answered: the prompt stays closed; the second launch check is dropped while the first runs.
    EXPECT_FALSE(analytics.showingConsent());
    serveEventsFor(50);
    EXPECT_EQ(feedRequests, 1);
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<MainWindow*>(widget)) window->close();
    serveEventsFor(20);
}

}  // namespace
}  // namespace klarvesta::testing
