/*
 * Tests evaluateFeed, which turns a FeedReply (transport error, body, HTTP status) and an
 * UpdateCheckContext (current version, build, system version, update host) into a FeedVerdict that
 * is newer, notNewer or failed with a message for the user. Most cases are table rows of the Case
 * type, checked one by one through expectVerdict. Other tests cover validatedDownloadLink on its
 * own and in a verdict, what a newer verdict carries, and how AppUpdateInfo encodes and decodes
 * back.
 */
#include <gtest/gtest.h>

#include "platform/Json.h"
#include "services/AppUpdateInfo.h"
#include "services/FeedEvaluation.h"

namespace klarvesta {
namespace {

// The failure messages a verdict must carry, compared as exact text.
const QString kInvalidFeed = "The update information could not be verified. Please try again later.";
const QString kUnavailable = "The update server is unavailable. Please try again later.";
const QString kDecoding = "The update server returned invalid information. Please try again later.";
// Built with fromUtf8 because the text holds bytes outside ASCII.
const QString kNoConnection = QString::fromUtf8(
    "Couldn\xE2\x80\x99t check for updates. Check your internet connection and try again.");

// kHost is the host a download link must match; kLink is a valid link on it.
constexpr const char* kHost = "updates.klarvesta.example";
constexpr const char* kLink = "https://updates.klarvesta.example/downloads/Klarvesta.dmg";

// A minimal well-formed feed with the four keys; tests change or remove single keys from it.
json::Json feed(const std::string& version, std::int64_t build) {
    return {{"version", version}, {"build", build}, {"releaseNotes", "Notes"}, {"downloadURL", kLink}};
}

// A reply with no transport error, status 200 and the dumped JSON as its body.
FeedReply okReply(const json::Json& document) { return {std::nullopt, QByteArray::fromStdString(document.dump()), 200}; }

// Defaults: current version 1.2.0, build 5, system 14.6.1, with kHost as the update host.
UpdateCheckContext context(const char* currentVersion = "1.2.0", std::int64_t build = 5) {
    return {currentVersion, build, "14.6.1", kHost};
}

using Outcome = FeedVerdict::Outcome;

struct Case {
    const char* name;
    FeedReply reply;
    UpdateCheckContext context;
    Outcome outcome;
    QString message;  // for failures
};

// For a verdict that is not failed, failureMessage must be empty, so a success that carries a
// message fails the test.
void expectVerdict(const Case& c) {
    SCOPED_TRACE(c.name);
    FeedVerdict verdict = evaluateFeed(c.reply, c.context);
    EXPECT_EQ(verdict.outcome, c.outcome);
    EXPECT_EQ(verdict.failureMessage, c.outcome == Outcome::failed ? c.message : QString());
}

TEST(FeedEvaluation, VersionAndBuildDecideWhetherTheReleaseIsNewer) {
    // "1.2" equals "1.2.0", so the build decides: 6 over 5 is newer, while 5 and 4 are not. 1.10
    // beats 1.9 because the parts are compared as numbers. Once the versions differ, build 999
    // does not matter. A negative build fails even when the version is older, and a current
    // version with a word fails too.
    const Case cases[] = {
        {"same version, same build", okReply(feed("1.2", 5)), context(), Outcome::notNewer, {}},
        {"same version, newer build", okReply(feed("1.2", 6)), context(), Outcome::newer, {}},
        {"same version, older build", okReply(feed("1.2", 4)), context(), Outcome::notNewer, {}},
        {"1.10 over 1.9", okReply(feed("1.10", 0)), context("1.9"), Outcome::newer, {}},
        {"1.9 under 1.10, build ignored", okReply(feed("1.9", 999)), context("1.10", 1), Outcome::notNewer, {}},
        {"negative build", okReply(feed("2.0", -1)), context(), Outcome::failed, kInvalidFeed},
        {"negative build, older version", okReply(feed("1.0", -1)), context(), Outcome::failed, kInvalidFeed},
        {"current version with a word", okReply(feed("9.0", 1)), context("1.2 beta"), Outcome::failed, kInvalidFeed},
    };
    for (const auto& c : cases) expectVerdict(c);
}

TEST(FeedEvaluation, FeedVersionsThatDoNotParseAreInvalid) {
    // Rejected: five parts, an empty part, an empty string, a prefix, a suffix and one over-long
    // number.
    for (const char* version : {"1.2.3.4.5", "1..2", "", "v1.3", "1.3-beta", "12345678901234567890"}) {
        expectVerdict({version, okReply(feed(version, 9)), context(), Outcome::failed, kInvalidFeed});
    }
}

TEST(FeedEvaluation, MinimumSystemVersion) {
    // The minimum is set on a 2.0 feed, which is newer than 1.2.0, so the minimum check is
    // reached.
    auto withMinimum = [](json::Json minimum) {
        json::Json document = feed("2.0", 1);
        document["minimumMacOS"] = std::move(minimum);
        return okReply(document);
    };
    // A minimum above 14.6.1 fails, and the message quotes it as written ("015" stays "015"). A
    // minimum equal to or below 14.6.1 passes. Empty or worded text is invalid, and null acts like
    // absent. For a release that is not newer, even "99" is never checked. A number instead of
    // text is a decoding error.
    const Case cases[] = {
        {"minimum 15 on 14.6.1", withMinimum("15"), context(), Outcome::failed,
         "A newer Klarvesta version is available, but requires macOS 15 or later. "
         "Your current version has not been changed."},
        {"minimum written 015", withMinimum("015"), context(), Outcome::failed,
         "A newer Klarvesta version is available, but requires macOS 015 or later. "
         "Your current version has not been changed."},
        {"minimum 14.6 on 14.6.1", withMinimum("14.6"), context(), Outcome::newer, {}},
        {"minimum 14.6.1 on 14.6.1", withMinimum("14.6.1"), context(), Outcome::newer, {}},
        {"empty minimum", withMinimum(""), context(), Outcome::failed, kInvalidFeed},
        {"minimum with a word", withMinimum("14 beta"), context(), Outcome::failed, kInvalidFeed},
        {"null minimum", withMinimum(nullptr), context(), Outcome::newer, {}},
        {"absent minimum", okReply(feed("2.0", 1)), context(), Outcome::newer, {}},
        {"minimum not checked when not newer", withMinimum("99"), context("2.0", 1), Outcome::notNewer, {}},
        {"minimum of the wrong type", withMinimum(15), context(), Outcome::failed, kDecoding},
    };
    for (const auto& c : cases) expectVerdict(c);
}

TEST(FeedEvaluation, DownloadLinkRule) {
    const std::pair<const char*, bool> cases[] = {
        {"https://updates.klarvesta.example/downloads/Klarvesta.dmg", true},
        {"https://www.updates.klarvesta.example/x", true},
        {"https://UPDATES.Klarvesta.Example/x", true},
        {"https://updates.klarvesta.example:8443/x?y=1#z", true},
        {"HTTPS://updates.klarvesta.example/x", false},
        {"Https://updates.klarvesta.example/x", false},
        {"http://updates.klarvesta.example/x", false},
        {"https://evil.example/x", false},
        {"https://www.www.updates.klarvesta.example/x", false},
        {"https://updates.klarvesta.example.evil.example/x", false},
        {"https://user@updates.klarvesta.example/x", false},
        {"https://:secret@updates.klarvesta.example/x", false},
        {"https://@updates.klarvesta.example/x", false},
        {"https:///x", false},
        {"//updates.klarvesta.example/x", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& [link, accepted] : cases) {
        // Each link is checked directly and then inside a feed, where a rejected link gives
        // kInvalidFeed rather than a decoding error.
        EXPECT_EQ(validatedDownloadLink(QString::fromUtf8(link), kHost).has_value(), accepted) << link;
        json::Json document = feed("2.0", 1);
        document["downloadURL"] = link;
        expectVerdict({link, okReply(document), context(), accepted ? Outcome::newer : Outcome::failed,
                       accepted ? QString() : kInvalidFeed});
    }
}

TEST(FeedEvaluation, ResponseAndDecodingFailures) {
    json::Json withoutLink = feed("2.0", 1);
    withoutLink.erase("downloadURL");
    json::Json buildAsText = feed("2.0", 1);
    buildAsText["build"] = "6";
    // Version 1.2 matches the current one, so the build alone decides against the current build 5.
    auto sameVersionBuild = [](json::Json build) {
        json::Json document = feed("1.2", 0);
        document["build"] = std::move(build);
        return okReply(document);
    };
    json::Json extraKeys = feed("2.0", 1);
    extraKeys["channel"] = "beta";
    const QByteArray valid = QByteArray::fromStdString(feed("2.0", 1).dump());

    // Any status but 200, and a reply without a status, count as unavailable; a transport error
    // counts as no connection. A body that is not a JSON object, or a missing downloadURL, is a
    // decoding error. A build must be a whole number that fits in 64 bits: 6.0 counts as 6 (newer
    // than 5) and 1e2 as 100. Text, fractions, 1e19 and booleans fail. Unknown keys are ignored.
    const Case cases[] = {
        {"status 204", {std::nullopt, valid, 204}, context(), Outcome::failed, kUnavailable},
        {"status 304", {std::nullopt, valid, 304}, context(), Outcome::failed, kUnavailable},
        {"status 500", {std::nullopt, valid, 500}, context(), Outcome::failed, kUnavailable},
        {"not an HTTP response", {std::nullopt, valid, std::nullopt}, context(), Outcome::failed, kUnavailable},
        {"no connection", {QString("Connection refused"), {}, std::nullopt}, context(), Outcome::failed, kNoConnection},
        {"body not JSON", {std::nullopt, "<html>", 200}, context(), Outcome::failed, kDecoding},
        {"empty body", {std::nullopt, "", 200}, context(), Outcome::failed, kDecoding},
        {"JSON array", {std::nullopt, "[1]", 200}, context(), Outcome::failed, kDecoding},
        {"missing downloadURL", okReply(withoutLink), context(), Outcome::failed, kDecoding},
        {"build given as text", okReply(buildAsText), context(), Outcome::failed, kDecoding},
        {"build written 6.0", sameVersionBuild(6.0), context(), Outcome::newer, {}},
        {"build written 5.0", sameVersionBuild(5.0), context(), Outcome::notNewer, {}},
        {"build written with an exponent", {std::nullopt, R"({"version":"1.2","build":1e2,"releaseNotes":"",
            "downloadURL":"https://updates.klarvesta.example/x"})", 200}, context(), Outcome::newer, {}},
        {"build with a fraction", sameVersionBuild(5.5), context(), Outcome::failed, kDecoding},
        {"build beyond 64 bits", sameVersionBuild(1e19), context(), Outcome::failed, kDecoding},
        {"build as a boolean", sameVersionBuild(true), context(), Outcome::failed, kDecoding},
        {"other keys ignored", okReply(extraKeys), context(), Outcome::newer, {}},
    };
    for (const auto& c : cases) expectVerdict(c);
}

// A newer verdict carries the feed's data and the checked link as a QUrl.
TEST(FeedEvaluation, NewerReleaseCarriesTheFeedAndTheValidatedLink) {
    json::Json document = feed("2.0.1", 12);
    document["releaseNotes"] = "Faster scans";
    FeedVerdict verdict = evaluateFeed(okReply(document), context());
    ASSERT_EQ(verdict.outcome, Outcome::newer);
    EXPECT_EQ(verdict.info.version, "2.0.1");
    EXPECT_EQ(verdict.info.releaseNotes, "Faster scans");
    EXPECT_EQ(verdict.downloadURL, QUrl(kLink));
}

// With no minimum, encode leaves out the key; with one, it writes it as text. Both forms decode
// back to an equal value.
TEST(AppUpdateInfoCoding, EncodingLeavesOutAMissingMinimumAndDecodesBack) {
    AppUpdateInfo info{"1.2", 7, "Notes", kLink, std::nullopt};
    auto encoded = json::parse(info.encode().toStdString());
    ASSERT_TRUE(encoded);
    EXPECT_FALSE(encoded->contains("minimumMacOS"));
    EXPECT_EQ(AppUpdateInfo::decode(info.encode()), info);

    info.minimumMacOS = "13.0";
    EXPECT_EQ(json::stringFor(*json::parse(info.encode().toStdString()), "minimumMacOS"), "13.0");
    EXPECT_EQ(AppUpdateInfo::decode(info.encode()), info);
}

}  // namespace
}  // namespace klarvesta
