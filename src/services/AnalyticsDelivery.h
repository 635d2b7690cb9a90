#pragma once
// The one delivery of the first-launch event: posted to run later on the main thread, then
// sending, then finished; cancelled at any point before it finishes.
#include <QByteArray>
#include <QUrl>
#include <functional>
#include <memory>

#include "services/AnalyticsSender.h"

namespace klarvesta {

class AnalyticsDelivery : public std::enable_shared_from_this<AnalyticsDelivery> {
public:
    enum class State { pending, sending, finished, cancelled };

    State state() const { return state_; }

    // Sends the body unless the delivery was cancelled first. Called once, by the posted task.
    void run(const AnalyticsSender& sender, const QUrl& endpoint, const QByteArray& body);

    // A pending delivery never sends; a delivery in flight has its request cancelled.
    void cancel();

private:
    void finish();

    State state_ = State::pending;
    std::function<void()> cancelInFlight_;
};

}  // namespace klarvesta
