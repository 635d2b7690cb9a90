#pragma once
// A cookie jar that keeps nothing: no cookie is ever stored, none is ever sent.
#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace klarvesta {

class DiscardingCookieJar : public QNetworkCookieJar {
    Q_OBJECT

public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;
    bool insertCookie(const QNetworkCookie& cookie) override;
    bool updateCookie(const QNetworkCookie& cookie) override;
};

}  // namespace klarvesta
