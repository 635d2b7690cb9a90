#pragma once
// The block of texts that says what the launch analytics send, with a link to the privacy
// policy when there is one.
#include <QUrl>
#include <QWidget>
#include <optional>

namespace klarvesta {

class AnalyticsDisclosure : public QWidget {
    Q_OBJECT

public:
    // Without `privacyUrl` no link is shown.
    explicit AnalyticsDisclosure(std::optional<QUrl> privacyUrl, QWidget* parent = nullptr);

    // The privacy policy of an analytics endpoint: its path with one more segment,
    // "privacy"; nothing without an endpoint.
    static std::optional<QUrl> privacyUrl(const std::optional<QUrl>& endpoint);

    const std::optional<QUrl>& privacyUrl() const { return privacyUrl_; }

private:
    std::optional<QUrl> privacyUrl_;
};

}  // namespace klarvesta
