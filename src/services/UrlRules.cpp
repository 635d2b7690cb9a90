#include "services/UrlRules.h"

namespace klarvesta {

std::optional<QUrl> urlFromText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

QString schemeAsWritten(const QString& text) {
    auto url = urlFromText(text);
    if (!url || url->scheme().isEmpty()) return {};
    return text.left(url->scheme().size());
}

bool hasUserInfo(const QUrl& url) {
    // An '@' inside a user name or password is percent-encoded, so any '@' left in the
    // authority separates user information from the host.
    return url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'));
}

}  // namespace klarvesta
