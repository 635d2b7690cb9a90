// The main window over N generated findings, offscreen. For each N it prints:
//  - how long after the scan result arrives the dashboard is shown (rebuilt and painted),
//  - how long one click on a finding's check box takes to show (row, totals, bottom bar and
//    category check box), how long "Select All" takes and how long the confirmation sheet
//    over every finding takes to open,
//  - the longest single event the main thread handled, the longest the window could not answer.
// Every figure is wall time on the main thread, events served until the window is drawn.
// It also checks what it clicked had its effect, and exits 1 when not; it never checks a time.
//
// Usage: dashboard-benchmark [--count N]...   (default: --count 1000 --count 10000)
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkFindings.h"
#include "EventTimer.h"
#include "services/UpdateChecker.h"
#include "ui/ContentView.h"
#include "ui/MemorySettingsStore.h"
#include "ui/widgets/sheets/CleanupConfirmationSheet.h"
#include "ui/widgets/dashboard/FolderRow.h"
#include "ui/widgets/app/MainWindow.h"

namespace klarvesta::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kToggles = 20;
constexpr int kScanResults = 3;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Serves everything posted so far, and what that posts in turn, including deferred deletions
// and the window's repaint.
void drain() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool waitFor(const std::function<bool()>& done) {
    const auto start = Clock::now();
    while (!done()) {
        if (millisecondsSince(start) > 600'000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(100);
    }
    return true;
}

// A left click as the window system delivers it: on a check box's box, else in the middle.
void click(QWidget* widget) {
    QPoint point = widget->rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        point = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    const QPointF local(point);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

double timedClick(QWidget* widget) {
    const auto start = Clock::now();
    click(widget);
    drain();
    return millisecondsSince(start);
}

std::vector<FolderItem> withNewIds(std::vector<FolderItem> findings) {
    for (FolderItem& finding : findings) finding.id = Uuid::random();
    return findings;
}

struct Figures {
    double shownMs = 0;       // median over the scan results
    double toggleMeanMs = 0;
    double toggleMaxMs = 0;
    double selectAllMs = 0;
    double deselectAllMs = 0;
    double confirmationMs = 0;  // the confirmation sheet over every finding selected
    double longestEventMs = 0;
    QString longestEvent;  // its type and receiver
};

class Run {
public:
    Run(TimedApplication& app, int count) : app_(app), count_(count), generated_(generateFindings(count)) {}

    bool measure(Figures& figures) {
        ContentView model(services());
        UpdateChecker checker("1.0", 1, QString("14.0.0"), [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
        MainWindow window(model, checker);
        window.resize(1000, 800);
        window.show();
        app_.resetLongestEvent();
        std::vector<double> shown;
        // The window's start-up scan, then rescans.
        if (!awaitScanResult(model, shown)) return fail("the start-up scan did not show every finding");
        for (int i = 1; i < kScanResults; ++i) {
            bool finished = false;
            model.performScan([&finished] { finished = true; });
            if (!waitFor([&finished] { return finished; }) || !awaitScanResult(model, shown))
                return fail("a rescan did not show every finding");
        }
        std::sort(shown.begin(), shown.end());
        figures.shownMs = shown[shown.size() / 2];
        if (!measureToggles(window, model, figures) || !measureBulkSelection(window, model, figures)) return false;
        figures.longestEventMs = app_.longestEventMs();
        figures.longestEvent = app_.longestEvent();
        return true;
    }

private:
    // Like a real scan, every scan returns new findings (new ids) for the same paths.
    class GeneratedServices : public ContentViewServices {
    public:
        GeneratedServices(const GeneratedFindings& findings, std::atomic<Clock::rep>& resultArrived)
            : findings_(findings), resultArrived_(resultArrived) {}

        std::vector<FolderItem> scanAll(const std::vector<AdobeCacheLocation>&, const TextCallback&,
                                        const TextCallback&) const override {
            return withNewIds(findings_.system);
        }
        DiscoveryResult discoverProjects(const std::vector<std::string>&) const override {
            DiscoveryResult result{withNewIds(findings_.projects), {}};
            resultArrived_.store(Clock::now().time_since_epoch().count());
            return result;
        }
        CleanupResult removeItems(const std::vector<FolderItem>&, RemovalMethod method, bool,
                                  const CleanupProgress&) const override {
            CleanupResult result;
            result.method = method;
            return result;
        }
        DiskSpaceInfo currentDiskSpace() const override { return {494'384'795'648, 171'798'691'840}; }
        SettingsStore& settings() const override { return settings_; }

    private:
        const GeneratedFindings& findings_;
        std::atomic<Clock::rep>& resultArrived_;
        mutable MemorySettingsStore settings_;
    };

    std::shared_ptr<const ContentViewServices> services() {
        return std::make_shared<GeneratedServices>(generated_, resultArrived_);
    }

    // Waits for the scan road to end, serves what it posted and records the time from the
    // project scan's result to the drawn dashboard.
    bool awaitScanResult(ContentView& model, std::vector<double>& shown) {
        if (!waitFor([&] { return resultArrived_.load() != 0 && !model.isScanning(); })) return false;
        drain();
        const Clock::time_point arrived{Clock::duration(resultArrived_.exchange(0))};
        shown.push_back(millisecondsSince(arrived));
        return model.items().size() == static_cast<std::size_t>(count_);
    }

    // The check box of a finding row on screen, scrolling down until one is.
    static QCheckBox* rowCheckboxOnScreen(MainWindow& window) {
        auto* scroll = window.findChild<QScrollArea*>("panelsScrollArea");
        if (!scroll) return nullptr;
        for (int page = 0; page < 200; ++page) {
            const QRect viewport = scroll->viewport()->rect();
            for (FolderRow* row : window.findChildren<FolderRow*>()) {
                auto* box = row->findChild<QCheckBox*>("selectCheckbox");
                const QRect onViewport(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
                if (box && box->isEnabled() && row->isVisibleTo(&window) && viewport.contains(onViewport))
                    return box;
            }
            QScrollBar* bar = scroll->verticalScrollBar();
            if (bar->value() == bar->maximum()) return nullptr;
            bar->setValue(bar->value() + bar->pageStep() / 2);
            drain();
        }
        return nullptr;
    }

    bool measureToggles(MainWindow& window, ContentView& model, Figures& figures) {
        QCheckBox* box = rowCheckboxOnScreen(window);
        if (!box) return fail("no finding row on screen");
        double total = 0;
        for (int i = 0; i < kToggles; ++i) {
            const std::int64_t before = model.selectedCount();
            const double ms = timedClick(box);
            total += ms;
            figures.toggleMaxMs = std::max(figures.toggleMaxMs, ms);
            if (std::abs(model.selectedCount() - before) != 1) return fail("a check box click did not select");
            box = rowCheckboxOnScreen(window);  // the same row, or its successor after a redraw
            if (!box) return fail("the row left the screen");
        }
        figures.toggleMeanMs = total / kToggles;
        return true;
    }

    bool measureBulkSelection(MainWindow& window, ContentView& model, Figures& figures) {
        auto* selectAll = window.findChild<QPushButton*>("selectAllButton");
        auto* deselectAll = window.findChild<QPushButton*>("deselectAllButton");
        if (!selectAll || !deselectAll) return fail("no bulk selection buttons");
        figures.selectAllMs = timedClick(selectAll);
        const auto unrestricted = std::count_if(model.items().begin(), model.items().end(),
                                                [](const FolderItem& item) { return !item.removalRestriction; });
        if (model.selectedCount() != unrestricted) return fail("\"Select All\" did not select every finding");
        if (!measureConfirmation(window, figures)) return false;
        figures.deselectAllMs = timedClick(deselectAll);
        if (model.selectedCount() != 0) return fail("\"Deselect All\" left findings selected");
        return true;
    }

    // Opens the confirmation sheet over the whole selection, then cancels it.
    bool measureConfirmation(MainWindow& window, Figures& figures) {
        auto* clean = window.findChild<QPushButton*>("cleanButton");
        if (!clean || !clean->isEnabled()) return fail("no clean button to press");
        figures.confirmationMs = timedClick(clean);
        auto* sheet = window.findChild<CleanupConfirmationSheet*>();
        if (!sheet || !sheet->isVisible()) return fail("the confirmation sheet did not open");
        sheet->cancel();
        drain();
        return true;
    }

    bool fail(const char* what) const {
        std::fprintf(stderr, "findings %d: %s\n", count_, what);
        return false;
    }

    TimedApplication& app_;
    int count_;
    GeneratedFindings generated_;
    std::atomic<Clock::rep> resultArrived_{0};
};

std::vector<int> countsFrom(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--count") == 0) counts.push_back(std::atoi(argv[++i]));
    if (counts.empty()) counts = {1000, 10000};
    return counts;
}

}  // namespace
}  // namespace klarvesta::bench

int main(int argc, char** argv) {
    using namespace klarvesta::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    for (int count : countsFrom(argc, argv)) {
        if (count < 10) {
            std::fprintf(stderr, "dashboard-benchmark: --count needs at least 10 findings\n");
            return 2;
        }
        Figures figures;
        if (!Run(app, count).measure(figures)) return 1;
        std::printf("findings %5d: dashboard shown %.1f ms (median of %d scan results), check-box toggle %.1f ms "
                    "(mean of %d, max %.1f), Select All %.1f ms, confirmation of all %.1f ms, Deselect All %.1f ms, "
                    "longest main-thread event %.1f ms (event %s)\n",
                    count, figures.shownMs, kScanResults, figures.toggleMeanMs, kToggles, figures.toggleMaxMs,
                    figures.selectAllMs, figures.confirmationMs, figures.deselectAllMs, figures.longestEventMs,
                    qPrintable(figures.longestEvent));
        std::fflush(stdout);
    }
    return 0;
}
