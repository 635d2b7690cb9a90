#include "services/AnalyticsDelivery.h"

#include <utility>

namespace klarvesta {

void AnalyticsDelivery::run(const AnalyticsSender& sender, const QUrl& endpoint, const QByteArray& body) {
    if (state_ != State::pending) return;
    state_ = State::sending;
    std::weak_ptr<AnalyticsDelivery> weak = weak_from_this();
    auto cancel = sender(endpoint, body, [weak] {
        if (auto self = weak.lock()) self->finish();
    });
    // A sender may finish (or be cancelled) before it returns.
    if (state_ == State::sending) cancelInFlight_ = std::move(cancel);
}

void AnalyticsDelivery::cancel() {
    if (state_ == State::finished || state_ == State::cancelled) return;
    state_ = State::cancelled;
    // Moved out first: cancelling may call back into finish().
    auto cancelInFlight = std::exchange(cancelInFlight_, {});
    if (cancelInFlight) cancelInFlight();
}

void AnalyticsDelivery::finish() {
    if (state_ == State::sending) state_ = State::finished;
    cancelInFlight_ = {};
}

}  // namespace klarvesta
