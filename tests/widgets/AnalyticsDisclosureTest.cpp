/*
 * Checks AnalyticsDisclosure, which explains what launch analytics sends. From an endpoint,
 * privacyUrl builds the privacy page URL. The disclosure shows a privacy link label only when it
 * is given a URL.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "UserInput.h"
#include "ui/widgets/panels/AnalyticsDisclosure.h"

namespace klarvesta {
namespace {

// One "privacy" segment is added to the path. A trailing "/" is not doubled, an empty path becomes
// "/privacy", and the port and percent escapes are kept as they were.
TEST(AnalyticsDisclosure, PrivacyLinkAddsOneSegmentToTheEndpointPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://collect.example/v1/events", "https://collect.example/v1/events/privacy"},
        {"https://collect.example", "https://collect.example/privacy"},
        {"https://collect.example/", "https://collect.example/privacy"},
        {"https://collect.example:8443/v1/", "https://collect.example:8443/v1/privacy"},
        {"https://collect.example/a%20b", "https://collect.example/a%20b/privacy"},
    };
    for (const auto& [endpoint, link] : cases) {
        auto url = AnalyticsDisclosure::privacyUrl(QUrl(endpoint));
        ASSERT_TRUE(url.has_value()) << endpoint;
        // The URL is compared in fully encoded form, so "%20" must stay an escape.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded).toStdString(), link) << endpoint;
    }
    // Without an endpoint there is no privacy URL.
    EXPECT_FALSE(AnalyticsDisclosure::privacyUrl(std::nullopt).has_value());
}

TEST(AnalyticsDisclosure, ShowsWhatIsSentAndTheLinkOnlyWithAUrl) {
    const QStringList texts = {
        "Includes only the event name, app version/build, macOS major version and processor architecture. No file "
        "paths, scan results, installed apps or user names are included.",
        "Google Cloud processes your IP address to deliver the request. We store daily aggregate counts with a "
        "90-day expiry and no installation ID."};
    // Without a URL only the two texts show, and no link label is created.
    AnalyticsDisclosure without(std::nullopt);
    EXPECT_EQ(testing::visibleTexts(&without), texts);
    EXPECT_EQ(without.findChild<QLabel*>("privacyLink"), nullptr);

    const QUrl url("https://collect.example/v1/privacy");
    AnalyticsDisclosure with(url);
    with.show();
    testing::settle();
    auto* link = with.findChild<QLabel*>("privacyLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(">Launch analytics privacy policy<"));
    QString activated;
    QObject::connect(link, &QLabel::linkActivated, [&activated](const QString& target) { activated = target; });
    testing::click(link);
    // Clicking the label emits the URL it was given.
    EXPECT_EQ(QUrl(activated), url);
}

}  // namespace
}  // namespace klarvesta
