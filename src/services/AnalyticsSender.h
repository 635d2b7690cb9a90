#pragma once
// Delivering one analytics event body to the endpoint.
#include <QByteArray>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>

namespace klarvesta {

// Starts delivering `body` to `endpoint` and calls `done` once when the delivery has ended,
// however it ended. Returns a function that cancels the delivery while it is in flight.
using AnalyticsSender = std::function<std::function<void()>(const QUrl& endpoint, const QByteArray& body,
                                                            std::function<void()> done)>;

// Time limit of the whole request, from start to the last byte of the response.
inline constexpr int kAnalyticsTimeoutMilliseconds = 5000;

// The production delivery: a POST of `body` with "Content-Type: application/json" through a
// client of its own that keeps no cookies, no cache and no credentials, follows no redirect
// (a redirect response ends the request) and gives up after five seconds. The client is
// created on the calling thread and discarded when the request ends. `tls` is the request's
// TLS configuration.
std::function<void()> postAnalyticsEvent(const QUrl& endpoint, const QByteArray& body, std::function<void()> done,
                                         const QSslConfiguration& tls = QSslConfiguration::defaultConfiguration());

}  // namespace klarvesta
