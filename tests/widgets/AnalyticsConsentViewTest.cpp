/*
 * Checks the first-launch analytics consent sheet, which is opened window-modal over a window and
 * built on the LaunchAnalytics service that a launch creates. The sheet closes only when the user
 * picks an answer. The answer is stored in the defaults, and Allow sends exactly one delivery.
 * Because every sheet follows the same service, an answer given in one window closes the prompt in
 * every other window too.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "AnalyticsTestSupport.h"
#include "UserInput.h"
#include "ui/widgets/sheets/AnalyticsConsentView.h"
#include "ui/widgets/panels/AnalyticsDisclosure.h"

namespace klarvesta {
namespace {

using testing::click;
using testing::findByText;
using testing::pressKey;

// The prompt as the application shell shows it on a first launch.
struct PromptHarness : testing::AnalyticsHarness {
    QWidget window;
    std::unique_ptr<AnalyticsConsentView> prompt;

    // The service is launched before the prompt is built on it and opened over the shown window.
    PromptHarness() {
        launch();
        window.resize(900, 700);
        window.show();
        prompt = std::make_unique<AnalyticsConsentView>(*analytics, &window);
        prompt->open();
        testing::settle();
    }
};

// Escape, Return and close() all leave the sheet open with no consent stored. No button is the
// default, so Return cannot choose an answer.
TEST(AnalyticsConsentView, OnlyAnAnswerClosesThePrompt) {
    PromptHarness harness;
    ASSERT_TRUE(harness.analytics->showingConsent());
    ASSERT_TRUE(harness.prompt->isVisible());
    EXPECT_EQ(harness.prompt->windowModality(), Qt::WindowModal);
    testing::saveShot(harness.prompt.get(), "AnalyticsConsentView");

    pressKey(harness.prompt.get(), Qt::Key_Escape);
    pressKey(harness.prompt.get(), Qt::Key_Return);
    harness.prompt->close();
    testing::settle();
    EXPECT_TRUE(harness.prompt->isVisible());
    EXPECT_FALSE(harness.analytics->consent().has_value());
    EXPECT_FALSE(harness.defaults.boolean(LaunchAnalytics::kConsentKey).has_value());
    for (QPushButton* button : harness.prompt->findChildren<QPushButton*>()) EXPECT_FALSE(button->isDefault());
}

TEST(AnalyticsConsentView, EachAnswerIsStoredAndClosesThePrompt) {
    const struct {
        const char* button;
        bool consent;
        int deliveries;
    } cases[] = {{"Don\u2019t Share", false, 0}, {"Allow", true, 1}};
    for (const auto& c : cases) {
        // A fresh harness for each answer, so no answer from an earlier case is carried over.
        PromptHarness harness;
        click(findByText<QPushButton>(harness.prompt.get(), c.button));
        testing::settle();
        EXPECT_EQ(harness.analytics->consent(), c.consent) << c.button;
        EXPECT_EQ(harness.defaults.boolean(LaunchAnalytics::kConsentKey), c.consent) << c.button;
        EXPECT_FALSE(harness.analytics->showingConsent());
        EXPECT_FALSE(harness.prompt->isVisible()) << c.button;
        EXPECT_EQ(harness.sender.deliveries, c.deliveries) << c.button;
    }
}

TEST(AnalyticsConsentView, AnAnswerInOneWindowClosesThePromptInEvery) {
    PromptHarness harness;
    QWidget second;
    second.show();
    // A second prompt on the same service, over a separate window.
    AnalyticsConsentView other(*harness.analytics, &second);
    other.open();
    testing::settle();
    click(findByText<QPushButton>(&other, "Allow"));
    EXPECT_FALSE(other.isVisible());
    EXPECT_FALSE(harness.prompt->isVisible());
}

TEST(AnalyticsConsentView, ShowsTheTextsAndThePrivacyLinkOfTheEndpoint) {
    PromptHarness harness;
    QStringList texts = testing::visibleTexts(harness.prompt.get());
    // The sheet shows six texts. The first, second and last are checked word for word.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[0], "Help improve Klarvesta?");
    EXPECT_EQ(texts[1], "Allow a one-time first-launch event to help us understand how many installations are "
                        "opened?");
    EXPECT_EQ(texts[5], "This is optional. You can change your choice in Settings.");
    auto* disclosure = harness.prompt->findChild<AnalyticsDisclosure*>();
    ASSERT_NE(disclosure, nullptr);
    // The privacy link is the launch endpoint with "/privacy" added.
    EXPECT_EQ(disclosure->privacyUrl(), QUrl("https://collect.klarvesta.example/v1/events/privacy"));
    EXPECT_NE(findByText<QPushButton>(harness.prompt.get(), "Don\u2019t Share"), nullptr);
}

}  // namespace
}  // namespace klarvesta
