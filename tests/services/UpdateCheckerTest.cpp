/*
 * Tests UpdateChecker, which builds a feed request that skips the cache and has a ten-second
 * timeout, reads the JSON reply, and publishes whether a newer version exists along with alert and
 * error state. FakeFeed queues each request's completion so the test decides when the feed answers
 * and with what; answer() completes the oldest request first. published() takes a snapshot of
 * every published property, so one comparison checks the whole state. Launch checks stay silent
 * about "up to date" and about failures, while user-initiated checks show an alert or an error
 * message.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>

#include "platform/BundleInfo.h"
#include "platform/Json.h"
#include "services/OperatingSystemVersion.h"
#include "services/UpdateChecker.h"

namespace klarvesta {
namespace {

// The message a user-initiated check shows for the unavailable reply below.
const QString kUnavailable = "The update server is unavailable. Please try again later.";
const QString kLink = "https://updates.klarvesta.example/downloads/Klarvesta.dmg";

// A request function that keeps every request and answers when the test says so.
struct FakeFeed {
    std::vector<QNetworkRequest> requests;
    std::vector<std::function<void(FeedReply)>> pending;

    RequestData function() {
        return [this](const QNetworkRequest& request, std::function<void(FeedReply)> completion) {
            requests.push_back(request);
            pending.push_back(std::move(completion));
        };
    }
    void answer(FeedReply reply) {
        // An ASSERT inside a void helper only returns from the helper, but the test still records
        // the failure.
        ASSERT_FALSE(pending.empty());
        // The completion is removed from the queue before it is called, so a completion that
        // starts another request cannot disturb the one being run.
        auto completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(std::move(reply));
    }
};

FeedReply feedReply(const std::string& version, std::int64_t build) {
    json::Json document = {{"version", version}, {"build", build}, {"releaseNotes", "Notes"},
                           {"downloadURL", kLink.toStdString()}};
    // Status 200 with the JSON document as the body.
    return {std::nullopt, QByteArray::fromStdString(document.dump()), 200};
}
// For a checker at 1.2.0 build 5, "2.0" is newer, while "1.2" compares equal to 1.2.0 and carries
// the same build 5.
FeedReply newerReply() { return feedReply("2.0", 1); }
FeedReply sameReply() { return feedReply("1.2", 5); }
// Status 204 with an empty body is treated as the server being unavailable.
FeedReply unavailableReply() { return {std::nullopt, "", 204}; }

struct Published {
    bool isChecking, updateAvailable, showingUpdateAlert, upToDateAlert, showingCheckError;
    QString checkErrorMessage, latestVersion, releaseNotes;
    std::optional<QUrl> downloadURL;
    bool operator==(const Published&) const = default;
};

Published published(const UpdateChecker& checker) {
    return {checker.isChecking(),        checker.updateAvailable(),  checker.showingUpdateAlert(),
            checker.upToDateAlert(),     checker.showingCheckError(), checker.checkErrorMessage(),
            checker.latestVersion(),     checker.releaseNotes(),     checker.downloadURL()};
}

// The state when nothing is shown and no check is running.
const Published kCleared{false, false, false, false, false, "", "", "", std::nullopt};

class UpdateCheckerTest : public ::testing::Test {
protected:
    FakeFeed feed;
    // The checker under test is at version 1.2.0, build 5, on system 14.6.1, and uses the fake as
    // its request function.
    UpdateChecker checker{"1.2.0", 5, QString("14.6.1"), feed.function()};

    // Runs a check that the fake answers at once with `reply`.
    void check(bool userInitiated, FeedReply reply) {
        bool done = false;
        // The fake never answers inside checkForUpdates, so done can only become true through
        // feed.answer.
        checker.checkForUpdates(userInitiated, [&] { done = true; });
        feed.answer(std::move(reply));
        ASSERT_TRUE(done);
    }
};

TEST_F(UpdateCheckerTest, StartsClearedWithTheFeedAddress) {
    EXPECT_EQ(published(checker), kCleared);
    EXPECT_EQ(checker.updateURL(),
              QUrl("https://" + QString::fromStdString(bundleinfo::updateHost()) + "/downloads/version.json"));
    EXPECT_FALSE(checker.updateURL().hasQuery());
    EXPECT_EQ(checker.currentVersion(), "1.2.0");
    EXPECT_EQ(checker.currentBuild(), 5);
    EXPECT_EQ(checker.macOSVersion(), "14.6.1");
}

TEST(UpdateCheckerSystemVersion, ComputedWhenNotGiven) {
    // With nullopt as the system version, the checker reads it from the running system, as three
    // dotted numbers.
    UpdateChecker checker("1.0", 1, std::nullopt, [](const QNetworkRequest&, std::function<void(FeedReply)>) {});
    EXPECT_EQ(checker.macOSVersion(), OperatingSystemVersion::current().text());
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(checker.macOSVersion()).hasMatch());
}

TEST(UpdateCheckerShared, OneInstanceWithTheBundleValuesAndTheSystemVersion) {
    UpdateChecker& shared = UpdateChecker::shared();
    // Every call returns the same instance.
    EXPECT_EQ(&shared, &UpdateChecker::shared());
    EXPECT_EQ(shared.currentVersion(), UpdateChecker::bundleShortVersion());
    EXPECT_EQ(shared.currentBuild(), UpdateChecker::bundleBuildNumber());
    EXPECT_EQ(shared.macOSVersion(), OperatingSystemVersion::current().text());
    EXPECT_FALSE(shared.isChecking());
}

TEST_F(UpdateCheckerTest, RequestReloadsIgnoringCachesWithATenSecondTimeOut) {
    checker.checkForUpdates(false);
    ASSERT_EQ(feed.requests.size(), 1u);
    const QNetworkRequest& request = feed.requests[0];
    EXPECT_EQ(request.url(), checker.updateURL());
    // AlwaysNetwork bypasses the cache, 10000 ms is the ten-second timeout, and no extra headers
    // are set; the answer below leaves nothing pending.
    EXPECT_EQ(request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(), QNetworkRequest::AlwaysNetwork);
    EXPECT_EQ(request.transferTimeout(), 10000);
    EXPECT_TRUE(request.rawHeaderList().isEmpty());
    feed.answer(sameReply());
}

TEST_F(UpdateCheckerTest, PublishedStateForEachOutcome) {
    struct Case {
        const char* name;
        FeedReply reply;
        bool userInitiated;
        Published expected;
    };
    // A newer version gives the same published state whether or not the user started the check.
    const Published newer{false, true, true, false, false, "", "2.0", "Notes", QUrl(kLink)};
    const Case cases[] = {
        {"newer, user-initiated", newerReply(), true, newer},
        {"newer, launch check", newerReply(), false, newer},
        {"not newer, user-initiated", sameReply(), true, {false, false, false, true, false, "", "", "", std::nullopt}},
        {"not newer, launch check", sameReply(), false, kCleared},
        {"failure, user-initiated", unavailableReply(), true,
         {false, false, false, false, true, kUnavailable, "", "", std::nullopt}},
        {"failure, launch check", unavailableReply(), false, kCleared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the opposite outcome, so nothing can be left over.
        check(true, c.expected.updateAvailable ? unavailableReply() : newerReply());
        check(c.userInitiated, c.reply);
        EXPECT_EQ(published(checker), c.expected);
    }
}

TEST_F(UpdateCheckerTest, PreviousOutcomeIsClearedBeforeTheRequest) {
    check(true, newerReply());
    // Starting a new check clears the previous result at once, before any answer arrives.
    checker.checkForUpdates(true);
    Published whileWaiting = kCleared;
    whileWaiting.isChecking = true;
    EXPECT_EQ(published(checker), whileWaiting);
    feed.answer(sameReply());
    EXPECT_TRUE(checker.upToDateAlert());
}

TEST_F(UpdateCheckerTest, ACheckWhileOneRunsIsDroppedAndTheNextOneRuns) {
    checker.checkForUpdates(false);  // a launch check waiting for the feed
    bool droppedReturned = false;
    // A check started while another waits runs its callback at once and sends no request.
    checker.checkForUpdates(true, [&] { droppedReturned = true; });
    EXPECT_TRUE(droppedReturned);
    EXPECT_EQ(feed.requests.size(), 1u);

    feed.answer(unavailableReply());  // the launch check's failure stays silent
    EXPECT_EQ(published(checker), kCleared);

    // Once the first check has ended, a new one runs and sends a second request.
    check(true, unavailableReply());
    EXPECT_EQ(feed.requests.size(), 2u);
    EXPECT_TRUE(checker.showingCheckError());
    EXPECT_EQ(checker.checkErrorMessage(), kUnavailable);
}

TEST_F(UpdateCheckerTest, ObserversSeeTheOutcomeBeforeCheckingEnds) {
    std::vector<std::string> events;
    QObject::connect(&checker, &UpdateChecker::isCheckingChanged,
                     [&](bool value) { events.push_back(value ? "checking" : "idle"); });
    QObject::connect(&checker, &UpdateChecker::showingUpdateAlertChanged,
                     [&](bool value) { events.push_back(value ? "alert" : "no alert"); });
    QObject::connect(&checker, &UpdateChecker::downloadURLChanged,
                     [&](const QUrl& url) { events.push_back("link " + url.toString().toStdString()); });
    check(false, newerReply());
    // The link and the alert are published before isChecking turns false, so an observer reacting
    // to "idle" sees the final state.
    EXPECT_EQ(events, (std::vector<std::string>{"checking", "link " + kLink.toStdString(), "alert", "idle"}));

    events.clear();
    checker.setShowingUpdateAlert(false);  // the alert was dismissed
    EXPECT_EQ(events, (std::vector<std::string>{"no alert"}));
    // Dismissing the alert only hides it; updateAvailable stays true.
    EXPECT_TRUE(checker.updateAvailable());
}

TEST(UpdateCheckerAnswers, ASecondAnswerFromTheRequestIsIgnored) {
    // A misbehaving request function answering twice: only the first answer counts.
    std::function<void(FeedReply)> keep;
    UpdateChecker twice("1.2.0", 5, QString("14.6.1"), [&](const QNetworkRequest&, std::function<void(FeedReply)> c) {
        // Keeps a copy of the completion and answers at once, so the copy can be called a second
        // time later.
        keep = c;
        c(newerReply());
    });
    int completions = 0;
    twice.checkForUpdates(true, [&] { ++completions; });
    // This second answer changes neither the completion count nor the published state.
    keep(unavailableReply());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(twice.updateAvailable());
    EXPECT_FALSE(twice.showingCheckError());
}

TEST(UpdateCheckerLifetime, AnswerAfterTheCheckerIsGoneOnlyEndsTheCall) {
    FakeFeed feed;
    bool done = false;
    {
        // The checker is destroyed while its request is still pending.
        UpdateChecker checker("1.2.0", 5, QString("14.6.1"), feed.function());
        checker.checkForUpdates(true, [&] { done = true; });
    }
    // Answering afterwards still runs the caller's callback and leaves the destroyed checker
    // alone.
    feed.answer(newerReply());
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace klarvesta
