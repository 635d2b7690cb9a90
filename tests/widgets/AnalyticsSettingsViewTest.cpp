/*
 * Checks the Privacy settings pane, whose share toggle mirrors the consent held by
 * LaunchAnalytics. Each case stores a consent, launches the service with or without an endpoint,
 * and opens the pane. Switching the toggle on is the same as Allow: it stores true and sends at
 * most one delivery for the run. Switching it off stores false and cancels a pending delivery.
 * Without an endpoint the toggle is disabled and a note explains that analytics is unavailable.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "AnalyticsTestSupport.h"
#include "UserInput.h"
#include "ui/widgets/panels/AnalyticsSettingsView.h"

namespace klarvesta {
namespace {

using testing::click;

// Shown only when the launch has no endpoint.
const char* const kUnavailable = "Usage statistics are unavailable in this build. No analytics events are sent.";

struct SettingsHarness : testing::AnalyticsHarness {
    std::unique_ptr<AnalyticsSettingsView> pane;

    // A settings window over the service of a launch with `storedConsent` and `endpoint`.
    void open(std::optional<bool> storedConsent, std::optional<QString> endpoint = QString(testing::kTestEndpoint)) {
        // The consent is stored before launch, so the service reads it when it starts.
        if (storedConsent) defaults.setBoolean(LaunchAnalytics::kConsentKey, *storedConsent);
        launch(endpoint);
        pane = std::make_unique<AnalyticsSettingsView>(*analytics);
        pane->show();
        testing::settle();
    }
    QCheckBox* toggle() { return pane->shareToggle(); }
};

TEST(AnalyticsSettingsView, NotConfiguredShowsADisabledToggleNoLinkAndTheUnavailableNote) {
    SettingsHarness harness;
    // There is neither a stored consent nor an endpoint, so no prompt is shown and nothing can be
    // switched on.
    harness.open(std::nullopt, std::nullopt);
    EXPECT_FALSE(harness.analytics->showingConsent());
    EXPECT_EQ(harness.toggle()->text(), "Share basic usage statistics");
    EXPECT_FALSE(harness.toggle()->isChecked());
    EXPECT_FALSE(harness.toggle()->isEnabled());
    // Clicking the disabled toggle changes neither the box nor the consent.
    click(harness.toggle());
    EXPECT_FALSE(harness.toggle()->isChecked());
    EXPECT_FALSE(harness.analytics->consent().has_value());
    EXPECT_EQ(harness.pane->findChild<QLabel*>("privacyLink"), nullptr);
    const QStringList texts = testing::visibleTexts(harness.pane.get());
    EXPECT_EQ(texts.front(), "Privacy");
    EXPECT_TRUE(texts.contains(kUnavailable));
    EXPECT_EQ(texts.back(), "Turning this off prevents future analytics requests. It cannot recall an event "
                            "already sent.");
    testing::saveShot(harness.pane.get(), "AnalyticsSettingsView-unavailable");
}

TEST(AnalyticsSettingsView, SwitchingOnIsAnAllowThatSendsOnce) {
    // Never asked, and declined earlier: both read off, and switching on sends the event.
    for (std::optional<bool> stored : {std::optional<bool>(), std::optional<bool>(false)}) {
        SettingsHarness harness;
        harness.open(stored);
        // The first-launch prompt is pending only when no answer was ever stored.
        EXPECT_EQ(harness.analytics->showingConsent(), !stored.has_value());
        EXPECT_FALSE(harness.toggle()->isChecked());
        EXPECT_TRUE(harness.toggle()->isEnabled());
        EXPECT_FALSE(testing::visibleTexts(harness.pane.get()).contains(kUnavailable));
        click(harness.toggle());
        testing::settle();
        EXPECT_TRUE(harness.toggle()->isChecked());
        EXPECT_EQ(harness.analytics->consent(), true);
        EXPECT_EQ(harness.defaults.boolean(LaunchAnalytics::kConsentKey), true);
        EXPECT_FALSE(harness.analytics->showingConsent());
        EXPECT_EQ(harness.sender.deliveries, 1);
        // Off and on again: the one attempt was recorded, nothing more is sent.
        click(harness.toggle());
        click(harness.toggle());
        testing::settle();
        // Switching off and on again does not send a second delivery.
        EXPECT_EQ(harness.sender.deliveries, 1);
    }
}

TEST(AnalyticsSettingsView, SwitchingOffStoresFalseAndCancelsThePendingDelivery) {
    SettingsHarness harness;
    harness.open(true);
    // A consent stored as true leads to one delivery at launch.
    ASSERT_EQ(harness.sender.deliveries, 1);
    EXPECT_TRUE(harness.toggle()->isChecked());
    auto* link = harness.pane->findChild<QLabel*>("privacyLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains("https://collect.klarvesta.example/v1/events/privacy"));
    testing::saveShot(harness.pane.get(), "AnalyticsSettingsView");
    click(harness.toggle());
    EXPECT_FALSE(harness.toggle()->isChecked());
    EXPECT_EQ(harness.analytics->consent(), false);
    EXPECT_EQ(harness.defaults.boolean(LaunchAnalytics::kConsentKey), false);
    // Switching off cancels the delivery that is still pending.
    EXPECT_EQ(harness.sender.cancellations, 1);
}

TEST(AnalyticsSettingsView, AnAnswerGivenElsewhereShowsAtOnce) {
    SettingsHarness harness;
    harness.open(std::nullopt);
    // Consent set straight on the service, as another window would set it, updates the toggle
    // immediately.
    harness.analytics->setConsent(true);
    EXPECT_TRUE(harness.toggle()->isChecked());
    harness.analytics->setConsent(false);
    EXPECT_FALSE(harness.toggle()->isChecked());
}

}  // namespace
}  // namespace klarvesta
