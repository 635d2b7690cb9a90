// The services over real HTTPS against a local server on 127.0.0.1 whose certificate is
// trusted for each request only.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonObject>

#include "HttpsTestServer.h"
#include "ServiceTestSupport.h"
#include "platform/BundleInfo.h"
#include "platform/Json.h"
#include "platform/UserDefaults.h"
#include "services/AnalyticsSender.h"
#include "services/FirstLaunchEvent.h"
#include "services/LaunchAnalytics.h"
#include "services/UpdateChecker.h"

namespace klarvesta {
namespace {

using testing::HttpsTestServer;
using testing::waitUntil;

// Describes how the test server answers one path: status, body, extra headers and a delay before
// replying.
QJsonObject answer(int status, const QString& body = {}, const QJsonObject& headers = {}, double delay = 0) {
    return {{"status", status}, {"body", body}, {"headers", headers}, {"delay", delay}};
}

// Version 9.0 is newer than the checker's 1.2.0, and the link uses the update host, so it passes
// the link rule.
QString newerFeed() {
    json::Json feed = {{"version", "9.0"},
                       {"build", 1},
                       {"releaseNotes", "Faster scans"},
                       {"downloadURL", "https://" + bundleinfo::updateHost() + "/downloads/Klarvesta.dmg"}};
    return QString::fromStdString(feed.dump());
}

class HttpsIntegration : public ::testing::Test {
protected:
    // One server serves the whole suite, so request counts build up across tests; tests that count
    // compare against a count taken before. The huge body puts kMaxFeedBytes + 1024 spaces before
    // valid JSON, so only the size limit can reject it.
    static void SetUpTestSuite() {
        server = new HttpsTestServer(QJsonObject{
            {"/feed/newer", answer(200, newerFeed())},
            {"/feed/no-content", answer(204)},
            {"/feed/not-modified", answer(304)},
            {"/feed/bad-request", answer(400, newerFeed())},
            {"/feed/teapot", answer(418, newerFeed())},
            {"/feed/not-found", answer(404, newerFeed())},
            {"/feed/server-error", answer(500, newerFeed())},
            {"/feed/odd-status", answer(299, newerFeed())},
            {"/feed/multiple-choices", answer(300, newerFeed())},
            {"/feed/not-json", answer(200, "<html>maintenance</html>")},
            {"/feed/moved", answer(302, "", {{"Location", "/feed/newer"}})},
            {"/feed/huge", answer(200, QString(kMaxFeedBytes + 1024, QLatin1Char(' ')) + newerFeed())},
            {"/collect", answer(204)},
            {"/collect/moved", answer(302, "", {{"Location", "/collect/target"}})},
            {"/collect/target", answer(204)},
            {"/collect/cookie", answer(200, "ok", {{"Set-Cookie", "session=abc123; Path=/"}})},
            {"/collect/slow", answer(204, "", {}, 8)},
        });
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // Every test fails at once, with the server's error, if the server could not start.
    void SetUp() override { ASSERT_TRUE(server->startError().isEmpty()) << server->startError().toStdString(); }

    // Feed requests go to `path` on `target`, trusting its certificate unless told not to.
    static RequestData feedAt(HttpsTestServer& target, const QString& path, bool trustServer) {
        // The lambda holds target by reference, so the server must outlive the request; checkFeed
        // waits for the end. The URL is pointed at the local server, and the request then goes
        // through the production defaultRequestData. Without the trusting configuration, the
        // default certificate check applies.
        return [&target, path, trustServer](const QNetworkRequest& request, std::function<void(FeedReply)> completion) {
            QNetworkRequest local = request;
            local.setUrl(target.url(path));
            if (trustServer) local.setSslConfiguration(target.trustingConfiguration());
            UpdateChecker::defaultRequestData(local, std::move(completion));
        };
    }

    // Runs a user-initiated check of the feed at `path` to its end.
    static std::unique_ptr<UpdateChecker> checkFeed(const QString& path, HttpsTestServer& target = *server,
                                                    bool trustServer = true) {
        // Current version 1.2.0, build 5, system 14.6.1. The checker is returned once done, so
        // tests can read its state.
        auto checker =
            std::make_unique<UpdateChecker>("1.2.0", 5, QString("14.6.1"), feedAt(target, path, trustServer));
        bool done = false;
        checker->checkForUpdates(true, [&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return checker;
    }

    // Posts `body` to `path` with the production sender; true when it ended in time.
    bool post(const QString& path, const QByteArray& body, int timeoutMs = 15000) {
        bool done = false;
        // Uses the production sender with the server trusted; false when the completion has not
        // run within timeoutMs.
        postAnalyticsEvent(server->url(path), body, [&] { done = true; }, server->trustingConfiguration());
        return waitUntil([&] { return done; }, timeoutMs);
    }

    static HttpsTestServer* server;
};

HttpsTestServer* HttpsIntegration::server = nullptr;

TEST_F(HttpsIntegration, FeedOfferingANewerVersion) {
    auto checker = checkFeed("/feed/newer");
    EXPECT_TRUE(checker->updateAvailable());
    EXPECT_TRUE(checker->showingUpdateAlert());
    EXPECT_EQ(checker->latestVersion(), "9.0");
    EXPECT_EQ(checker->releaseNotes(), "Faster scans");
    // The server records each request, so the test can check that the feed was fetched with a GET
    // and no body.
    auto requests = server->requestsFor("/feed/newer");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "GET");
    EXPECT_TRUE(requests.back().body.isEmpty());
}

TEST_F(HttpsIntegration, FeedAnsweringAnotherStatusThan200IsUnavailable) {
    // Whatever error Qt derives from the status (none, a content, protocol or server error),
    // the server did answer.
    for (const char* path : {"/feed/no-content", "/feed/not-modified", "/feed/bad-request", "/feed/teapot",
                             "/feed/not-found", "/feed/server-error", "/feed/odd-status", "/feed/multiple-choices"}) {
        auto checker = checkFeed(path);
        EXPECT_FALSE(checker->updateAvailable()) << path;
        EXPECT_TRUE(checker->showingCheckError()) << path;
        EXPECT_EQ(checker->checkErrorMessage().toStdString(), "The update server is unavailable. Please try again later.")
            << path;
    }
}

TEST_F(HttpsIntegration, FeedThatIsNotJson) {
    auto checker = checkFeed("/feed/not-json");
    EXPECT_EQ(checker->checkErrorMessage(),
              "The update server returned invalid information. Please try again later.");
}

TEST_F(HttpsIntegration, FeedRedirectIsFollowed) {
    // Counted beforehand because earlier tests also fetched /feed/newer; the redirect adds exactly
    // one fetch of it.
    const auto before = server->requestsFor("/feed/newer").size();
    auto checker = checkFeed("/feed/moved");
    EXPECT_TRUE(checker->updateAvailable()) << checker->checkErrorMessage().toStdString();
    EXPECT_EQ(server->requestsFor("/feed/moved").size(), 1u);
    EXPECT_EQ(server->requestsFor("/feed/newer").size(), before + 1);
}

TEST_F(HttpsIntegration, FeedLargerThanTheLimitIsNotRead) {
    // An oversized feed fails with the no-connection message, not the decoding one.
    auto checker = checkFeed("/feed/huge");
    EXPECT_FALSE(checker->updateAvailable());
    EXPECT_EQ(checker->checkErrorMessage(),
              QString::fromUtf8("Couldn\xE2\x80\x99t check for updates. Check your internet connection and try again."));
}

TEST_F(HttpsIntegration, FeedFromAnUntrustedServerFailsAsNoConnection) {
    // A server of its own: the shared client may keep connections to the trusted one open.
    HttpsTestServer untrusted(QJsonObject{{"/feed/newer", answer(200, newerFeed())}});
    ASSERT_TRUE(untrusted.startError().isEmpty()) << untrusted.startError().toStdString();
    auto checker = checkFeed("/feed/newer", untrusted, /*trustServer=*/false);
    EXPECT_FALSE(checker->updateAvailable());
    EXPECT_EQ(checker->checkErrorMessage(),
              QString::fromUtf8("Couldn\xE2\x80\x99t check for updates. Check your internet connection and try again."));
    // The server records no request: the refused certificate stops the exchange before any HTTP
    // request reaches it.
    EXPECT_TRUE(untrusted.requests().empty());
}

TEST_F(HttpsIntegration, AnalyticsEventIsPostedAsJson) {
    testing::TempDir dir;
    // Defaults live in a temporary plist. The sender wraps postAnalyticsEvent so the test sees
    // when the post ends before finished() runs.
    UserDefaults defaults(dir / "domain.plist");
    const QSslConfiguration tls = server->trustingConfiguration();
    bool done = false;
    LaunchAnalytics analytics(defaults, server->url("/collect").toString(),
                              [&](const QUrl& endpoint, const QByteArray& body, std::function<void()> finished) {
                                  return postAnalyticsEvent(endpoint, body, [&, finished] {
                                      done = true;
                                      finished();
                                  }, tls);
                              });
    analytics.start();
    // Consent is asked on start, and granting it sends the event.
    ASSERT_TRUE(analytics.showingConsent());
    analytics.setConsent(true);
    ASSERT_TRUE(waitUntil([&] { return done; }));

    auto requests = server->requestsFor("/collect");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    auto event = FirstLaunchEvent::decode(requests[0].body);
    ASSERT_TRUE(event) << requests[0].body.toStdString();
    // The posted body decodes to the same event that current() builds in this process.
    EXPECT_EQ(*event, FirstLaunchEvent::current());
    EXPECT_EQ(analytics.delivery()->state(), AnalyticsDelivery::State::finished);
}

TEST_F(HttpsIntegration, AnalyticsRedirectIsNotFollowed) {
    // post returns true, so the exchange ended, yet the redirect target was never requested.
    ASSERT_TRUE(post("/collect/moved", "{}"));
    EXPECT_EQ(server->requestsFor("/collect/moved").size(), 1u);
    EXPECT_TRUE(server->requestsFor("/collect/target").empty());
}

TEST_F(HttpsIntegration, AnalyticsKeepsNoCookie) {
    ASSERT_TRUE(post("/collect/cookie", "{\"n\":1}"));
    ASSERT_TRUE(post("/collect/cookie", "{\"n\":2}"));
    auto requests = server->requestsFor("/collect/cookie");
    ASSERT_EQ(requests.size(), 2u);
    // The body check confirms requests[1] is the second post, which carries no Cookie header
    // despite the first reply's Set-Cookie.
    EXPECT_EQ(requests[1].body, "{\"n\":2}");
    EXPECT_FALSE(requests[1].header("Cookie"));
}

TEST_F(HttpsIntegration, AnalyticsRequestGivesUpAfterFiveSeconds) {
    QElapsedTimer clock;
    clock.start();
    // The slow route answers later than the analytics timeout, so the post must end on its own
    // within 7.5 s, but no sooner than the timeout minus 100 ms.
    ASSERT_TRUE(post("/collect/slow", "{}", 7500));
    EXPECT_GE(clock.elapsed(), kAnalyticsTimeoutMilliseconds - 100);
}

TEST_F(HttpsIntegration, AnalyticsRequestInFlightCanBeCancelled) {
    const auto before = server->requestsFor("/collect/slow").size();
    bool done = false;
    auto cancel = postAnalyticsEvent(server->url("/collect/slow"), "{}", [&] { done = true; },
                                     server->trustingConfiguration());
    // Waits until the server has the request, so cancel hits a request in flight.
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor("/collect/slow").size() > before; }, 5000));
    QElapsedTimer clock;
    clock.start();
    cancel();
    // Cancelling still runs the completion, and within one second.
    ASSERT_TRUE(waitUntil([&] { return done; }, 2000));
    EXPECT_LT(clock.elapsed(), 1000);
    cancel();  // a second cancel after the end does nothing
}

}  // namespace
}  // namespace klarvesta
