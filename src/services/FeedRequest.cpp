#include "services/FeedRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace klarvesta {
namespace {

QNetworkAccessManager& sharedManager() {
    // Lives for the whole process, like the checker that uses it.
    static auto* manager = new QNetworkAccessManager();
    return *manager;
}

// True when the request failed without an answer. Qt also turns an HTTP status into an
// error (a content, protocol or server error from 100 up: 400 and 418 become protocol
// errors); with a status present, those are the server's answer. Errors below 100 are the
// transfer's own (connection, time-out, cancellation, TLS, redirects), whatever status came
// before them.
bool failedWithoutAnswer(QNetworkReply::NetworkError error, const QVariant& status) {
    if (error == QNetworkReply::NoError) return false;
    return static_cast<int>(error) < 100 || !status.isValid();
}

FeedReply replyOutcome(QNetworkReply& reply) {
    FeedReply outcome;
    QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (failedWithoutAnswer(reply.error(), status)) {
        outcome.error = reply.errorString();
        return outcome;
    }
    outcome.body = reply.readAll();
    if (outcome.body.size() > kMaxFeedBytes) return {QStringLiteral("The feed is too large"), {}, std::nullopt};
    if (status.isValid()) outcome.httpStatus = status.toInt();
    return outcome;
}

}  // namespace

void performFeedRequest(const QNetworkRequest& request, std::function<void(FeedReply)> completion) {
    QNetworkReply* reply = sharedManager().get(request);
    // Stops an oversized body early; replyOutcome() refuses one that arrived whole anyway.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxFeedBytes) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion = std::move(completion)] {
        FeedReply outcome = replyOutcome(*reply);
        reply->deleteLater();
        completion(std::move(outcome));
    });
}

}  // namespace klarvesta
