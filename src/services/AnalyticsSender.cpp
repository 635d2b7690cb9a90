/*
 * Sends one analytics POST through a throwaway network client and calls done when the request
 * ends. postAnalyticsEvent builds a client with no cookies, cache or redirects, posts the request
 * and discards response bytes as they arrive. It arms a single-shot deadline that aborts the
 * reply. On finished, it deletes the client and calls done. The returned function aborts the reply
 * while the reply still exists.
 */
#include "services/AnalyticsSender.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "services/DiscardingCookieJar.h"

namespace klarvesta {
namespace {

QNetworkAccessManager* makeClient() {
    auto* client = new QNetworkAccessManager();
    client->setCookieJar(new DiscardingCookieJar(client));
    client->setCache(nullptr);
    // Redirects are refused on both the client and the request, so a 3xx response ends the request
    // instead of being followed.
    client->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return client;
}

QNetworkRequest makeRequest(const QUrl& endpoint, const QSslConfiguration& tls) {
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setSslConfiguration(tls);
    return request;
}

}  // namespace

std::function<void()> postAnalyticsEvent(const QUrl& endpoint, const QByteArray& body, std::function<void()> done,
                                         const QSslConfiguration& tls) {
    QNetworkAccessManager* client = makeClient();
    QNetworkReply* reply = client->post(makeRequest(endpoint, tls), body);

    // The response is not examined; drop it as it arrives.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
    // The timer is a child of the reply, so it is destroyed with the reply. An abort on timeout
    // still ends in finished, so done also runs on timeout.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(kAnalyticsTimeoutMilliseconds);
    QObject::connect(reply, &QNetworkReply::finished, client, [client, done = std::move(done)] {
        client->deleteLater();  // takes the reply with it
        if (done) done();
    });

    // The QPointer becomes null once the client's deletion has taken the reply, which turns a late
    // cancel into a no-op.
    return [reply = QPointer<QNetworkReply>(reply)] {
        if (reply) reply->abort();
    };
}

}  // namespace klarvesta
