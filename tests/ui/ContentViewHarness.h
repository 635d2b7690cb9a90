#pragma once
// A ContentView over scripted services: the scan pipeline, the project scan and the cleanup
// engine return what a test sets, record what they were given, and can be held on their
// worker thread until the test lets them go.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/ContentView.h"
#include "ui/MemorySettingsStore.h"
#include "support/Printers.h"
#include "support/QtPrinters.h"

namespace klarvesta::testing {

// A finding with the fields the window model looks at.
inline FolderItem finding(const std::string& path, std::int64_t size = 100, bool selected = false,
                          std::optional<std::string> restriction = std::nullopt,
                          SafetyTier tier = SafetyTier::safe) {
    FolderItem item;
    item.id = Uuid::random();
    item.name = path.substr(path.find_last_of('/') + 1);
    item.path = path;
    item.size = size;
    item.safetyTier = tier;
    item.isSelected = selected;
    item.removalRestriction = std::move(restriction);
    return item;
}

inline std::vector<std::string> pathsOf(const std::vector<FolderItem>& items) {
    std::vector<std::string> paths;
    for (const auto& item : items) paths.push_back(item.path);
    return paths;
}

// Serves the main thread's events until `done` holds; false when `timeoutMs` passed first.
inline bool serveEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

// Serves every event already posted (and those they post) for a short while.
inline void serveEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A latch a worker waits on until the test opens it.
class Gate {
public:
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
};

// What the scripted services return and what they were given. Shared with the workers.
struct Script {
    std::mutex mutex;
    // Pipeline.
    std::vector<FolderItem> systemFindings;
    std::vector<std::string> progressTexts;
    std::vector<std::string> warnings;
    std::vector<std::vector<AdobeCacheLocation>> adobeLocationsSeen;
    std::vector<bool> pipelineOnMainThread;
    int scanCalls = 0;
    Gate pipelineGate;
    // Project scan.
    DiscoveryResult projectResult;
    std::vector<std::vector<std::string>> projectFoldersSeen;
    Gate projectGate;
    // Cleanup engine.
    std::function<CleanupResult(const std::vector<FolderItem>&, RemovalMethod, bool,
                                const ContentViewServices::CleanupProgress&)>
        engine;
    std::vector<std::vector<FolderItem>> cleanupItemsSeen;
    std::vector<std::pair<RemovalMethod, bool>> cleanupArgumentsSeen;
    Gate cleanupGate;
    // Volume.
    std::atomic<int> diskReads{0};
};

inline bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Services that return what the script says and record what they were given. A test that
// needs one service to behave otherwise overrides it.
class ScriptedServices : public ContentViewServices {
public:
    ScriptedServices(std::shared_ptr<Script> script, std::shared_ptr<SettingsStore> settings)
        : script_(std::move(script)), settings_(std::move(settings)) {}

    std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>& locations, const TextCallback& progress,
                                    const TextCallback& warning) const override {
        std::vector<std::string> texts, warnings;
        {
            std::lock_guard lock(script_->mutex);
            ++script_->scanCalls;
            script_->adobeLocationsSeen.push_back(locations);
            script_->pipelineOnMainThread.push_back(onMainThread());
            texts = script_->progressTexts;
            warnings = script_->warnings;
        }
        for (const auto& text : texts) progress(text);
        for (const auto& text : warnings) warning(text);
        script_->pipelineGate.pass();
        std::lock_guard lock(script_->mutex);
        return script_->systemFindings;
    }

    DiscoveryResult discoverProjects(const std::vector<std::string>& folders) const override {
        {
            std::lock_guard lock(script_->mutex);
            script_->projectFoldersSeen.push_back(folders);
        }
        script_->projectGate.pass();
        std::lock_guard lock(script_->mutex);
        return script_->projectResult;
    }

    CleanupResult removeItems(const std::vector<FolderItem>& items, RemovalMethod method, bool acknowledged,
                              const CleanupProgress& progress) const override {
        decltype(script_->engine) engine;
        {
            std::lock_guard lock(script_->mutex);
            script_->cleanupItemsSeen.push_back(items);
            script_->cleanupArgumentsSeen.emplace_back(method, acknowledged);
            engine = script_->engine;
        }
        script_->cleanupGate.pass();
        if (engine) return engine(items, method, acknowledged, progress);
        CleanupResult result;
        result.method = method;
        return result;
    }

    DiskSpaceInfo currentDiskSpace() const override {
        int reads = ++script_->diskReads;
        return DiskSpaceInfo{1000000, 1000 * reads};
    }

    SettingsStore& settings() const override { return *settings_; }

private:
    std::shared_ptr<Script> script_;
    std::shared_ptr<SettingsStore> settings_;
};

inline std::shared_ptr<ScriptedServices> scriptedServices(const std::shared_ptr<Script>& script,
                                                          std::shared_ptr<SettingsStore> store) {
    return std::make_shared<ScriptedServices>(script, std::move(store));
}

// A folder chooser whose user the test plays: it records what was shown and answers when
// the test says so.
class ScriptedFolderPanel : public FolderPanel {
public:
    void begin(const FolderPanelOptions& options, Completion completion) override {
        shown.push_back(options);
        pending = std::move(completion);
    }
    // Closes the open panel with `response` and the chosen paths.
    void answer(PanelResponse response, const std::vector<std::string>& chosenPaths = {}) {
        auto completion = std::exchange(pending, nullptr);
        ASSERT_TRUE(completion) << "no panel is open";
        completion(response, chosenPaths);
    }

    std::vector<FolderPanelOptions> shown;
    Completion pending;
};

// The usual setup of a test: a script, a store and a window model over them.
struct Harness {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
    std::unique_ptr<ContentView> view;

    // Lets held workers go, so that they end with the test (the model does not wait for them).
    ~Harness() {
        script->pipelineGate.open();
        script->projectGate.open();
        script->cleanupGate.open();
        view.reset();
    }

    void create() { view = std::make_unique<ContentView>(scriptedServices(script, store)); }

    // Runs the scan road to its end.
    bool scan() {
        bool finished = false;
        view->performScan([&finished] { finished = true; });
        return serveEventsUntil([&finished] { return finished; });
    }

    // True when a rescan started by an action has run to its end.
    bool rescanFollows(int callsBefore) {
        return serveEventsUntil([&] { return scanCalls() > callsBefore && !view->isScanning(); });
    }
    // True when no scan starts while the main thread serves its events for a while.
    bool noRescanFollows(int callsBefore) {
        serveEventsFor(100);
        return scanCalls() == callsBefore && !view->isScanning();
    }

    void setSystemFindings(std::vector<FolderItem> items) {
        std::lock_guard lock(script->mutex);
        script->systemFindings = std::move(items);
    }
    void setProjectFindings(std::vector<FolderItem> items, std::vector<std::string> warnings = {}) {
        std::lock_guard lock(script->mutex);
        script->projectResult = {std::move(items), std::move(warnings)};
    }
    int scanCalls() {
        std::lock_guard lock(script->mutex);
        return script->scanCalls;
    }
};

}  // namespace klarvesta::testing
