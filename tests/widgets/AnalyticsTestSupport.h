#pragma once
// Launch analytics for the widget tests: a defaults domain of its own and a sender that
// records each delivery instead of sending it.
#include <QCoreApplication>
#include <memory>
#include <optional>
#include <vector>

#include "platform/UserDefaults.h"
#include "services/LaunchAnalytics.h"
#include "support/Fixture.h"

namespace klarvesta::testing {

inline constexpr const char* kTestEndpoint = "https://collect.klarvesta.example/v1/events";

struct RecordingSender {
    int deliveries = 0;
    int cancellations = 0;

    AnalyticsSender function() {
        return [this](const QUrl&, const QByteArray&, std::function<void()>) {
            ++deliveries;
            return std::function<void()>([this] { ++cancellations; });
        };
    }
};

struct AnalyticsHarness {
    TempDir dir;
    UserDefaults defaults{dir / "domain.plist"};
    RecordingSender sender;
    std::unique_ptr<LaunchAnalytics> analytics;

    // The service as a launch leaves it, with `endpoint` (none: not configured).
    LaunchAnalytics& launch(std::optional<QString> endpoint = QString(kTestEndpoint)) {
        analytics = std::make_unique<LaunchAnalytics>(defaults, endpoint, sender.function());
        analytics->start();
        QCoreApplication::processEvents();
        return *analytics;
    }
};

}  // namespace klarvesta::testing
