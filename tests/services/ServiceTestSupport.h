#pragma once
// Helpers shared by the service tests: waiting on the event loop and replacing the bundle's
// information list for one test.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <utility>

#include "platform/BundleInfo.h"

namespace klarvesta::testing {

// Runs the event loop until `condition` holds or `timeoutMs` pass; returns the condition.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop for pending queued calls and timers that are already due.
inline void drainEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Replaces the main bundle's information list until the end of the scope.
class BundleInfoOverride {
public:
    explicit BundleInfoOverride(plist::Value info) { bundleinfo::setMainInfo(std::move(info)); }
    ~BundleInfoOverride() { bundleinfo::setMainInfo(std::nullopt); }
    BundleInfoOverride(const BundleInfoOverride&) = delete;
    BundleInfoOverride& operator=(const BundleInfoOverride&) = delete;
};

}  // namespace klarvesta::testing
