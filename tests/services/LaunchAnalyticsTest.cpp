/*
 * Tests LaunchAnalytics, which uses a stored consent flag and a stored first-launch-attempted flag
 * to decide whether to show a consent prompt and whether to send one first-launch event to a
 * configured endpoint. FakeSender replaces the network: it records each delivery, the attempted
 * flag as stored at send time, and the completion callback, so tests can finish or cancel
 * deliveries by hand. The fixture builds each instance over a UserDefaults file in a temporary
 * directory, calls start(), and drains the event loop, because sends are queued rather than made
 * inside setConsent().
 */
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "services/FirstLaunchEvent.h"
#include "services/LaunchAnalytics.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using plist::Value;
using testing::drainEvents;

// Tests seed and inspect these two keys directly in the defaults file.
constexpr const char* kConsentKey = "com.zel.klarvesta.analytics.consent";
constexpr const char* kAttemptedKey = "com.zel.klarvesta.analytics.firstLaunchAttempted";
const QString kEndpoint = "https://collect.klarvesta.example/v1/events";

// A sender that records each delivery and finishes it when the test says so.
struct FakeSender {
    struct Delivery {
        QUrl endpoint;
        QByteArray body;
        // Read from defaults at the moment the sender is called, which shows whether the attempt
        // was already stored before sending began.
        std::optional<bool> flagStoredWhenSent;
        std::function<void()> done;
        bool cancelled = false;
    };
    std::vector<Delivery> deliveries;
    UserDefaults* defaults = nullptr;

    AnalyticsSender function() {
        return [this](const QUrl& endpoint, const QByteArray& body, std::function<void()> done) {
            deliveries.push_back({endpoint, body, defaults->boolean(kAttemptedKey), std::move(done)});
            // An index is captured rather than a reference, because later push_backs may
            // reallocate the vector; the returned function is the cancel handle and marks only
            // this delivery.
            std::size_t index = deliveries.size() - 1;
            return std::function<void()>([this, index] { deliveries[index].cancelled = true; });
        };
    }
};

class LaunchAnalyticsTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    UserDefaults defaults{dir / "domain.plist"};
    // The sender starts with no deliveries and points at the fixture's defaults, so it can read
    // the attempted flag.
    FakeSender sender{{}, &defaults};

    // A nullopt endpoint means unconfigured; the drain runs any send start() queued, so tests can
    // see deliveries right after launching.
    std::unique_ptr<LaunchAnalytics> launch(std::optional<QString> endpoint = kEndpoint) {
        auto analytics = std::make_unique<LaunchAnalytics>(defaults, endpoint, sender.function());
        analytics->start();
        drainEvents();
        return analytics;
    }
};

TEST(LaunchAnalyticsEndpoint, Rule) {
    // Only a lowercase https scheme with a host and without user info, query or fragment passes; a
    // port is allowed, and even an empty "?" or "#" is refused.
    const std::pair<const char*, bool> cases[] = {
        {"https://collect.klarvesta.example/v1/events", true},
        {"https://collect.klarvesta.example:8443", true},
        {"https://127.0.0.1:4443/collect", true},
        {"HTTPS://collect.klarvesta.example/e", false},
        {"Https://collect.klarvesta.example/e", false},
        {"http://collect.klarvesta.example/e", false},
        {"https://collect.klarvesta.example/e?", false},
        {"https://collect.klarvesta.example/e?a=1", false},
        {"https://collect.klarvesta.example/e#", false},
        {"https://collect.klarvesta.example/e#top", false},
        {"https://user@collect.klarvesta.example/e", false},
        {"https://:secret@collect.klarvesta.example/e", false},
        {"https:///e", false},
        {"https:collect", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& [text, accepted] : cases) {
        auto url = LaunchAnalytics::validatedEndpoint(QString::fromUtf8(text));
        EXPECT_EQ(url.has_value(), accepted) << text;
        if (url) {
            // Accepted text comes back as that same URL, unchanged.
            EXPECT_EQ(*url, QUrl(QString::fromUtf8(text)));
        }
    }
}

TEST(LaunchAnalyticsEndpoint, ConfiguredFromTheInformationList) {
    // Non-string and absent values give nullopt, but any string is returned as written, so the
    // uppercase scheme passes here even though validatedEndpoint refuses it.
    const std::pair<std::optional<Value>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},
        {Value::makeInteger(1), std::nullopt},
        {Value::makeString("not a url"), std::nullopt},
        {Value::makeString(""), std::nullopt},
        {Value::makeString("HTTPS://collect.klarvesta.example/e"), QString("HTTPS://collect.klarvesta.example/e")},
        {Value::makeString(kEndpoint.toStdString()), kEndpoint},
    };
    for (const auto& [value, expected] : cases) {
        std::vector<plist::Member> entries;
        if (value) entries.emplace_back("KlarvestaAnalyticsEndpoint", *value);
        // The override lasts for one iteration, so each case reads its own information list.
        testing::BundleInfoOverride info(Value::makeDictionary(entries));
        EXPECT_EQ(LaunchAnalytics::configuredEndpoint(), expected);
    }
}

TEST_F(LaunchAnalyticsTest, NotConfiguredLoadsConsentButIgnoresEverythingElse) {
    // Each of these endpoints fails validation, so every instance runs unconfigured.
    for (const char* endpoint : {"HTTPS://collect.klarvesta.example/e", "https://collect.klarvesta.example/e?q",
                                 "https://collect.klarvesta.example/e#f", "https://u@collect.klarvesta.example/e",
                                 "https:///e"}) {
        SCOPED_TRACE(endpoint);
        // Consent is reseeded each round so the checks below start from a stored true.
        ASSERT_TRUE(defaults.setBoolean(kConsentKey, true));
        auto analytics = launch(QString(endpoint));
        EXPECT_FALSE(analytics->isConfigured());
        EXPECT_FALSE(analytics->endpoint());
        EXPECT_EQ(analytics->consent(), true);
        EXPECT_FALSE(analytics->showingConsent());

        // While unconfigured, setConsent is ignored: neither the value in memory nor the stored
        // value changes.
        analytics->setConsent(false);
        EXPECT_EQ(analytics->consent(), true);
        EXPECT_EQ(defaults.boolean(kConsentKey), true);
    }
    auto withoutEndpoint = launch(std::nullopt);
    EXPECT_FALSE(withoutEndpoint->isConfigured());
    // With no stored consent, an unconfigured instance still hides the prompt, and
    // setConsent(true) stores nothing.
    defaults.remove(kConsentKey);
    auto neverAsked = launch(std::nullopt);
    EXPECT_FALSE(neverAsked->showingConsent());
    neverAsked->setConsent(true);
    EXPECT_FALSE(neverAsked->consent());
    EXPECT_FALSE(defaults.contains(kConsentKey));
    drainEvents();
    // Across every unconfigured launch, nothing was sent and no attempt was recorded.
    EXPECT_TRUE(sender.deliveries.empty());
    EXPECT_FALSE(defaults.contains(kAttemptedKey));
}

TEST_F(LaunchAnalyticsTest, FirstLaunchAskedThenAllowedSendsOneEvent) {
    auto analytics = launch();
    EXPECT_TRUE(analytics->isConfigured());
    EXPECT_FALSE(analytics->consent());
    EXPECT_TRUE(analytics->showingConsent());

    // Saying yes stores consent, records the attempt and hides the prompt in one call, but only
    // queues the send.
    analytics->setConsent(true);
    EXPECT_EQ(defaults.boolean(kConsentKey), true);
    EXPECT_EQ(defaults.boolean(kAttemptedKey), true) << "recorded before the delivery runs";
    EXPECT_FALSE(analytics->showingConsent());
    EXPECT_TRUE(sender.deliveries.empty()) << "the delivery runs later, on the event loop";

    drainEvents();
    ASSERT_EQ(sender.deliveries.size(), 1u);
    EXPECT_EQ(sender.deliveries[0].endpoint, QUrl(kEndpoint));
    // A true here proves the attempted flag was already stored when the sender ran.
    EXPECT_EQ(sender.deliveries[0].flagStoredWhenSent, true);
    auto event = FirstLaunchEvent::decode(sender.deliveries[0].body);
    ASSERT_TRUE(event);
    EXPECT_EQ(*event, FirstLaunchEvent::current());

    // Completing the fake's callback moves the delivery to finished; calling start() and
    // sendFirstLaunchIfNeeded() again sends nothing, because the attempt is recorded.
    sender.deliveries[0].done();
    ASSERT_TRUE(analytics->delivery());
    EXPECT_EQ(analytics->delivery()->state(), AnalyticsDelivery::State::finished);
    analytics->start();
    analytics->sendFirstLaunchIfNeeded();
    drainEvents();
    EXPECT_EQ(sender.deliveries.size(), 1u);
}

TEST_F(LaunchAnalyticsTest, NextLaunchAfterTheAttemptAsksNothingAndSendsNothing) {
    ASSERT_TRUE(defaults.setBoolean(kConsentKey, true));
    ASSERT_TRUE(defaults.setBoolean(kAttemptedKey, true));
    // With both consent and the attempt already stored, launching neither prompts nor creates a
    // delivery.
    auto analytics = launch();
    EXPECT_FALSE(analytics->showingConsent());
    EXPECT_TRUE(sender.deliveries.empty());
    EXPECT_FALSE(analytics->delivery());
}

TEST_F(LaunchAnalyticsTest, ConsentGivenEarlierSendsAtLaunchWhenNoAttemptWasRecorded) {
    ASSERT_TRUE(defaults.setBoolean(kConsentKey, true));
    // Stored consent without a recorded attempt makes start() itself queue the send, which the
    // drain in launch() runs.
    auto analytics = launch();
    EXPECT_FALSE(analytics->showingConsent());
    EXPECT_EQ(sender.deliveries.size(), 1u);
}

TEST_F(LaunchAnalyticsTest, DeclinedStaysQuietUntilTurnedOnWhichSendsOnce) {
    auto first = launch();
    first->setConsent(false);
    EXPECT_EQ(defaults.boolean(kConsentKey), false);
    EXPECT_FALSE(first->showingConsent());
    // Destroying the first instance makes the second one read the declined value back from
    // storage.
    first.reset();

    auto later = launch();
    EXPECT_FALSE(later->showingConsent());
    EXPECT_EQ(later->consent(), false);
    drainEvents();
    EXPECT_TRUE(sender.deliveries.empty());

    // Two identical calls send only once: the first records the attempt, and that stops the
    // second.
    later->setConsent(true);
    later->setConsent(true);
    drainEvents();
    EXPECT_EQ(sender.deliveries.size(), 1u);
}

TEST_F(LaunchAnalyticsTest, WithdrawingBeforeTheDeliveryRunsSendsNothingEver) {
    auto analytics = launch();
    analytics->setConsent(true);
    ASSERT_TRUE(analytics->delivery());
    // Withdrawing drops the queued delivery before the event loop can run it.
    analytics->setConsent(false);
    EXPECT_FALSE(analytics->delivery());
    drainEvents();
    EXPECT_TRUE(sender.deliveries.empty());

    analytics->setConsent(true);  // the attempt was recorded already
    drainEvents();
    EXPECT_TRUE(sender.deliveries.empty());
    EXPECT_FALSE(analytics->delivery());
}

TEST_F(LaunchAnalyticsTest, WithdrawingWhileSendingCancelsTheRequest) {
    auto analytics = launch();
    analytics->setConsent(true);
    drainEvents();
    ASSERT_EQ(sender.deliveries.size(), 1u);
    EXPECT_EQ(analytics->delivery()->state(), AnalyticsDelivery::State::sending);
    // Withdrawing during sending calls the sender's cancel handle and clears the delivery.
    analytics->setConsent(false);
    EXPECT_TRUE(sender.deliveries[0].cancelled);
    sender.deliveries[0].done();  // the cancelled request ends; nothing else happens
    EXPECT_FALSE(analytics->delivery());
}

TEST_F(LaunchAnalyticsTest, StoredConsentThatIsNotABooleanReadsAsNeverAsked) {
    // The string "true" is not a boolean, so consent reads as never asked and the prompt shows.
    ASSERT_TRUE(defaults.setString(kConsentKey, "true"));
    auto analytics = launch();
    EXPECT_FALSE(analytics->consent());
    EXPECT_TRUE(analytics->showingConsent());
}

TEST_F(LaunchAnalyticsTest, ObserversHearConsentAndPromptChanges) {
    // Built without launch() so the observers are connected before start() emits the first prompt
    // change.
    auto analytics = std::make_unique<LaunchAnalytics>(defaults, kEndpoint, sender.function());
    std::vector<std::string> events;
    QObject::connect(analytics.get(), &LaunchAnalytics::showingConsentChanged,
                     [&](bool value) { events.push_back(value ? "prompt" : "no prompt"); });
    QObject::connect(analytics.get(), &LaunchAnalytics::consentChanged, [&] {
        const auto consent = analytics->consent();
        events.push_back(std::string("consent ") + (!consent ? "never asked" : *consent ? "true" : "false"));
    });
    analytics->start();
    analytics->setConsent(false);
    // The consent change is emitted before the prompt hides.
    EXPECT_EQ(events, (std::vector<std::string>{"prompt", "consent false", "no prompt"}));
}

TEST_F(LaunchAnalyticsTest, AnEventThatCannotBeEncodedIsNeitherRecordedNorSent) {
    // The short version is overridden with bytes the event cannot encode, so building the event
    // fails.
    testing::BundleInfoOverride info(Value::makeDictionary({{"CFBundleShortVersionString", Value::makeString("2.\xFF")}}));
    auto analytics = launch();
    analytics->setConsent(true);
    drainEvents();
    EXPECT_FALSE(defaults.contains(kAttemptedKey));
    EXPECT_TRUE(sender.deliveries.empty());
    EXPECT_FALSE(analytics->delivery());
}

TEST(LaunchAnalyticsStorage, AnAttemptThatCannotBeRecordedIsNotSent) {
    testing::TempDir dir;
    // A plain file sits where the settings folder should be, so writing the domain file fails.
    testing::writeFile(dir / "blocker", "a file where the settings folder belongs");
    UserDefaults defaults(dir / "blocker/domain.plist");
    int sent = 0;
    // This sender completes at once and returns an empty cancel handle; it only counts calls.
    LaunchAnalytics analytics(defaults, kEndpoint, [&](const QUrl&, const QByteArray&, std::function<void()> done) {
        ++sent;
        done();
        return std::function<void()>();
    });
    analytics.start();
    analytics.setConsent(true);
    drainEvents();
    // Consent still reads true in memory, but because the attempt could not be stored the sender
    // is never called.
    EXPECT_EQ(analytics.consent(), true);
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(analytics.delivery());
}

}  // namespace
}  // namespace klarvesta
