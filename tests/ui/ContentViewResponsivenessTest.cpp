// The main thread keeps serving events while a scan walks a large tree on a worker.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "ContentViewHarness.h"
#include "model/AllocatedSize.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::serveEventsUntil;
using testing::TempDir;

// A tree of `folders` x `filesPerFolder` small files.
void makeLargeTree(const std::string& root, int folders, int filesPerFolder) {
    // 100 folders of 200 one-byte files give 20,000 files for each measurement pass to walk.
    for (int f = 0; f < folders; ++f) {
        const std::string folder = root + "/dir" + std::to_string(f);
        testing::makeDirs(folder);
        for (int i = 0; i < filesPerFolder; ++i) testing::writeFile(folder + "/file" + std::to_string(i), "x");
    }
}

// Scripted services whose pipeline measures `root` again and again for at least 800 ms,
// reporting each pass.
class RepeatedMeasurement : public testing::ScriptedServices {
public:
    RepeatedMeasurement(testing::Harness& h, std::string root, std::atomic<int>& passes)
        : ScriptedServices(h.script, h.store), root_(std::move(root)), passes_(passes) {}

    std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>&, const TextCallback& progress,
                                    const TextCallback&) const override {
        QElapsedTimer elapsed;
        elapsed.start();
        std::vector<FolderItem> found;
        // Keeps the worker busy for at least 800 ms, long enough for the main thread's timer to
        // show any stall; only the last pass's finding is returned, so the model gets one item.
        while (elapsed.elapsed() < 800) {
            StorageMeasurement measured = allocatedSize(root_);
            // The counter is shared with the test by reference and names each progress text, as
            // "pass 1", "pass 2".
            progress("pass " + std::to_string(++passes_));
            found = {testing::finding(root_, measured.bytes)};
        }
        return found;
    }

private:
    std::string root_;
    std::atomic<int>& passes_;
};

TEST(ContentViewResponsiveness, TheMainThreadServesEventsWhileAScanWalksALargeTree) {
    TempDir dir;
    const std::string root = dir / "home";
    makeLargeTree(root, 100, 200);

    testing::Harness h;
    std::atomic<int> passes{0};
    h.view = std::make_unique<ContentView>(std::make_shared<RepeatedMeasurement>(h, root, passes));

    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0, longestGap = 0;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    // Ticks every 5 ms on the main thread; from the second tick on, each records the gap since the
    // one before, so longestGap is the longest time the timer went unserved.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (ticks > 0) longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        ++ticks;
    });
    timer.start();
    bool finished = false;
    h.view->performScan([&] { finished = true; });
    ASSERT_TRUE(serveEventsUntil([&] { return finished; }, 30000));
    timer.stop();

    ASSERT_GE(passes, 2) << "the tree was not walked";
    ASSERT_GE(clock.elapsed(), 800) << "the scan ended too soon to measure anything";
    // Over 800 ms a 5 ms timer could tick about 160 times, so fewer than 50 means the main thread
    // was busy.
    ASSERT_GE(ticks, 50) << "the timer hardly ran while the scan ran";
    EXPECT_LT(longestGap, 100) << "the main thread stalled for " << longestGap << " ms";
    EXPECT_EQ(h.view->statusMessage(), "Scan complete. Found 1 item(s).");
    ASSERT_EQ(h.view->items().size(), 1u);
    // A size above zero shows the worker's measurement reached the model.
    EXPECT_GT(h.view->items()[0].size, 0);
}

}  // namespace
}  // namespace klarvesta
