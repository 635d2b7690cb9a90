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

// Errors that Qt derives from an HTTP status: the server did answer.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

FeedReply replyOutcome(QNetworkReply& reply) {
    FeedReply outcome;
    QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply.error() != QNetworkReply::NoError && !isHttpStatusError(reply.error())) {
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
