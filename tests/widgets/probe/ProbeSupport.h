#pragma once
// What the window probe's scenarios share: where a window is, a report line, a picture of the
// screen, a wait for the window manager, and the application over test services.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/UserDefaults.h"
#include "services/LaunchAnalytics.h"
#include "services/UpdateChecker.h"
#include "support/Fixture.h"
#include "ui/ContentViewHarness.h"
#include "ui/widgets/app/KlarvestaApp.h"

namespace klarvesta::testing {

// The window's own area on the screen, as the display server places it.
inline QRect onScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

inline void report(const char* name, const QRect& rect, const std::string& flags = {}) {
    std::printf("%s %d %d %d %d%s\n", name, rect.x(), rect.y(), rect.width(), rect.height(), flags.c_str());
    std::fflush(stdout);
}

// The whole screen, frames and all, into $KLARVESTA_SHOTS_DIR/<name>.png.
inline void saveShot(const QString& name, const QWidget* window) {
    const QString folder = qEnvironmentVariable("KLARVESTA_SHOTS_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window->screen()->grabWindow(0).save(folder + "/" + name + ".png");
}

inline void fail(const std::string& why) {
    std::printf("failed %s\n", why.c_str());
    std::fflush(stdout);
}

inline bool exposed(const QWidget* widget) {
    return widget && widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed();
}

// Where every shown window is, frame and content.
inline std::vector<QRect> placesOfWindows() {
    std::vector<QRect> places;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) places.insert(places.end(), {window->frameGeometry(), onScreen(window)});
    return places;
}

// The window manager places and frames windows on its own time: serve events until no window
// has moved or changed size for 400 ms (at most 10 s).
inline void settle() {
    QElapsedTimer waited;
    waited.start();
    std::vector<QRect> places = placesOfWindows();
    for (int stableMs = 0; stableMs < 400 && waited.elapsed() < 10000;) {
        serveEventsFor(100);
        std::vector<QRect> now = placesOfWindows();
        stableMs = now == places ? stableMs + 100 : 0;
        places = std::move(now);
    }
}

inline FolderItem probeFinding(CleanupCategory category, const std::string& path, std::int64_t size, bool selected) {
    FolderItem item = finding(path, size, selected);
    item.category = category;
    return item;
}

// The application over test services: analytics in a defaults domain of its own (asking for
// consent when `endpoint` is given), an update feed that never answers, and scripted scans.
class ProbeApplication {
public:
    ProbeApplication(std::optional<QString> endpoint, std::vector<FolderItem> findings)
        : defaults_(dir_ / "defaults.plist"),
          analytics_(defaults_, std::move(endpoint),
                     [](const QUrl&, const QByteArray&, std::function<void()>) { return std::function<void()>([] {}); }),
          checker_("1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {}),
          app_({[this]() -> LaunchAnalytics& { return analytics_; }, [this]() -> UpdateChecker& { return checker_; },
                [this] { return std::make_unique<ContentView>(scriptedServices(script, store_)); }}) {
        script->systemFindings = std::move(findings);
    }

    KlarvestaApp& app() { return app_; }
    std::shared_ptr<Script> script = std::make_shared<Script>();

private:
    TempDir dir_;
    UserDefaults defaults_;
    LaunchAnalytics analytics_;
    UpdateChecker checker_;
    std::shared_ptr<MemorySettingsStore> store_ = std::make_shared<MemorySettingsStore>();
    KlarvestaApp app_;
};

}  // namespace klarvesta::testing
