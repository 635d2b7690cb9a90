/*
 * Shows what launch analytics sends and how it is kept, as two wrapped callout paragraphs. A link
 * to a privacy page follows only when a URL is given. The static privacyUrl derives that URL from
 * the analytics endpoint by appending a path segment.
 */
#include "ui/widgets/AnalyticsDisclosure.h"

#include <QDesktopServices>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/Spacing.h"
#include "ui/widgets/Style.h"
#include "ui/widgets/ViewParts.h"

namespace klarvesta {
namespace {

using style::TextStyle;

const char* const kWhatIsSent =
    "Includes only the event name, app version/build, macOS major version and processor architecture. No file "
    "paths, scan results, installed apps or user names are included.";
const char* const kHowItIsKept =
    "Google Cloud processes your IP address to deliver the request. We store daily aggregate counts with a 90-day "
    "expiry and no installation ID.";
const char* const kPrivacyLink = "Launch analytics privacy policy";
const char* const kPrivacySegment = "privacy";


QLabel* privacyLink(const QUrl& url) {
    QLabel* link = viewparts::label({}, TextStyle::callout, true);
    link->setObjectName("privacyLink");
    link->setTextFormat(Qt::RichText);
    // Both the URL and the link text are HTML-escaped, because the label renders rich text.
    link->setText(QString("<a href=\"%1\">%2</a>")
                      .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), QString(kPrivacyLink).toHtmlEscaped()));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The URL itself, not the text read back from the link.
    QObject::connect(link, &QLabel::linkActivated, link, [url] { QDesktopServices::openUrl(url); });
    return link;
}

}  // namespace

AnalyticsDisclosure::AnalyticsDisclosure(std::optional<QUrl> privacyUrl, QWidget* parent)
    : QWidget(parent), privacyUrl_(std::move(privacyUrl)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing::kParagraphSpacing);
    column->addWidget(viewparts::label(kWhatIsSent, TextStyle::callout, true));
    column->addWidget(viewparts::label(kHowItIsKept, TextStyle::callout, true));
    if (privacyUrl_) column->addWidget(privacyLink(*privacyUrl_));
}

std::optional<QUrl> AnalyticsDisclosure::privacyUrl(const std::optional<QUrl>& endpoint) {
    // Without an endpoint there is no link, and the disclosure shows only the two paragraphs.
    if (!endpoint) return std::nullopt;
    QUrl url = *endpoint;
    QString path = url.path();
    // A slash is added so the segment becomes its own path component: an endpoint path
    // "/v1/launch" becomes "/v1/launch/privacy", and "/v1/" becomes "/v1/privacy". The host and
    // query are kept from the endpoint.
    if (!path.endsWith('/')) path += '/';
    url.setPath(path + kPrivacySegment);
    return url;
}

}  // namespace klarvesta
