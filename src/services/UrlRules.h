#pragma once
// Reading URL texts the way the link and endpoint rules need them. QUrl lower-cases a scheme
// when it parses one, so a scheme's letter case is taken from the text itself.
#include <QString>
#include <QUrl>
#include <optional>

namespace klarvesta {

// The URL that `text` forms (strict parsing); nullopt for an empty text or one that does
// not parse.
std::optional<QUrl> urlFromText(const QString& text);

// The scheme exactly as written at the start of `text`; "" when the text has no scheme.
QString schemeAsWritten(const QString& text);

// True when the URL carries a user name or a password, even an empty one ("https://@host/").
bool hasUserInfo(const QUrl& url);

}  // namespace klarvesta
