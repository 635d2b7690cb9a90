// A window model that goes while its scan runs does not wait for the scan, and what the scan
// reports after that reaches nothing.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ContentViewHarness.h"
#include "ui/BackgroundWork.h"

namespace klarvesta {
namespace {

using testing::finding;
using testing::Harness;
using testing::serveEventsFor;
using testing::serveEventsUntil;

// A pipeline that reports a progress text and a warning only after its gate, and then returns
// findings: everything it sends comes after the model has gone.
class LateReportingScan : public testing::ScriptedServices {
public:
    explicit LateReportingScan(Harness& h) : ScriptedServices(h.script, h.store), script_(h.script) {}

    std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>&, const TextCallback& progress,
                                    const TextCallback& warning) const override {
        {
            std::lock_guard lock(script_->mutex);
            ++script_->scanCalls;
        }
        script_->pipelineGate.pass();
        progress("Scanning caches...");
        warning("Could not inspect a folder");
        reported = true;
        return {finding("/late/finding", 500, true)};
    }

    mutable std::atomic<bool> reported{false};

private:
    std::shared_ptr<testing::Script> script_;
};

// Opens `gate` after `limit`, unless told first: a model that wrongly waits for its scan is
// then let go, and the test fails instead of hanging.
class SafetyNet {
public:
    SafetyNet(testing::Gate& gate, std::chrono::milliseconds limit)
        : thread_([this, &gate, limit] {
              std::unique_lock lock(mutex_);
              changed_.wait_for(lock, limit, [this] { return done_; });
              gate.open();
          }) {}
    ~SafetyNet() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

TEST(ContentViewLifetime, AModelThatGoesDuringAScanNeitherWaitsForItNorHearsFromIt) {
    Harness harness;
    auto services = std::make_shared<LateReportingScan>(harness);
    harness.view = std::make_unique<ContentView>(services);
    harness.script->pipelineGate.close();
    harness.view->performScan();
    ASSERT_TRUE(serveEventsUntil([&] { return harness.scanCalls() == 1; }));

    {
        SafetyNet net(harness.script->pipelineGate, std::chrono::seconds(3));
        QElapsedTimer timer;
        timer.start();
        harness.view.reset();
        EXPECT_LT(timer.elapsed(), 1000) << "the model waited for its scan";
    }

    // The scan goes on, reports, and ends; its reports and its result go nowhere.
    harness.script->pipelineGate.open();
    ASSERT_TRUE(serveEventsUntil([&] { return services->reported.load(); }));
    ASSERT_TRUE(backgroundPool().waitForDone(10000));
    serveEventsFor(50);
    EXPECT_EQ(services.use_count(), 1) << "the finished scan still holds the services";
}

}  // namespace
}  // namespace klarvesta
