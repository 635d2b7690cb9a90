/*
 * Lays out two fixed paragraphs on what the launch analytics send and keep, and adds a privacy
 * link only when a URL is given. privacyUrl derives that URL from the analytics endpoint.
 */
#include "ui/widgets/panels/AnalyticsDisclosure.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/widgets/controls/LinkLabel.h"
#include "ui/widgets/style/Spacing.h"
#include "ui/widgets/style/Style.h"
#include "ui/widgets/controls/ViewParts.h"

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
    auto* link = new LinkLabel(kPrivacyLink, url, style::font(TextStyle::callout), true);
    link->setObjectName("privacyLink");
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
    // Without a URL the column holds just the two paragraphs.
    if (privacyUrl_) column->addWidget(privacyLink(*privacyUrl_));
}

std::optional<QUrl> AnalyticsDisclosure::privacyUrl(const std::optional<QUrl>& endpoint) {
    if (!endpoint) return std::nullopt;
    QUrl url = *endpoint;
    QString path = url.path();
    // Adds a slash only when it is missing, so "/v1/events" and "/v1/events/" both give
    // "/v1/events/privacy"; an empty path gives "/privacy".
    if (!path.endsWith('/')) path += '/';
    // Only the path changes; the scheme, host and any query of the endpoint stay as they were.
    url.setPath(path + kPrivacySegment);
    return url;
}

}  // namespace klarvesta
