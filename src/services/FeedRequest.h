#pragma once
// Fetching the update feed: what a request gives back, the injectable request function and
// the default one over QNetworkAccessManager.
#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <functional>
#include <optional>

namespace klarvesta {

struct FeedReply {
    // Set when the request failed without a response (no connection, time-out, TLS failure,
    // cancellation); body and status are then meaningless.
    std::optional<QString> error;
    QByteArray body;
    // The HTTP status code; absent when the response is not an HTTP response.
    std::optional<int> httpStatus;
};

// Performs `request` and calls `completion` once, on the calling thread, with the outcome.
using RequestData = std::function<void(const QNetworkRequest& request, std::function<void(FeedReply)> completion)>;

// Feed bodies larger than this end the request as failed.
inline constexpr qint64 kMaxFeedBytes = 4 * 1024 * 1024;

// The default request function: one process-wide QNetworkAccessManager (created on first use
// on the calling thread, which must be the main thread) with its default redirect handling,
// performing a GET of the request as given.
void performFeedRequest(const QNetworkRequest& request, std::function<void(FeedReply)> completion);

}  // namespace klarvesta
