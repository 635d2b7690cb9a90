/*
 * Turns an update feed reply into a verdict: failed with a message, not newer, or newer with the
 * decoded info and a checked download link. evaluateFeed checks the transport error, then the HTTP
 * status, then decoding, then the version comparison. Only a newer feed goes on to the
 * minimum-system rule and the download-link rule, so an older feed never fails those two.
 */
#include "services/FeedEvaluation.h"

#include "services/UpdateCheckError.h"
#include "services/UrlRules.h"
#include "services/VersionRules.h"

namespace klarvesta {
namespace {

const char* const kInvalidInformationMessage =
    "The update server returned invalid information. Please try again later.";
const char* const kNoConnectionMessage =
    "Couldn\u2019t check for updates. Check your internet connection and try again.";

FeedVerdict failed(const QString& message) {
    FeedVerdict verdict;
    verdict.outcome = FeedVerdict::Outcome::failed;
    verdict.failureMessage = message;
    return verdict;
}

FeedVerdict failed(const UpdateCheckError& error) { return failed(error.errorDescription()); }

bool isNewer(const AppUpdateInfo& feed, int comparison, const UpdateCheckContext& context) {
    // A higher version wins outright. An equal version counts as newer only with a higher build:
    // feed 2.1 build 40 against current 2.1 build 39 is newer.
    return comparison > 0 || (comparison == 0 && feed.build > context.currentBuild);
}

// The minimum-system rule; nullopt when the running system qualifies.
std::optional<UpdateCheckError> minimumSystemFailure(const AppUpdateInfo& feed, const UpdateCheckContext& context) {
    if (!feed.minimumMacOS) return std::nullopt;
    auto comparison = compareVersions(context.macOSVersion.toStdString(), *feed.minimumMacOS);
    // A running system version that cannot be compared counts as an invalid feed, not as a pass.
    if (!comparison) return UpdateCheckError::invalidFeed();
    if (*comparison < 0) return UpdateCheckError::incompatible(QString::fromStdString(*feed.minimumMacOS));
    return std::nullopt;
}

}  // namespace

std::optional<QUrl> validatedDownloadLink(const QString& link, const QString& updateHost) {
    auto url = urlFromText(link);
    // The scheme is checked as written in the text, and any user info in the link rejects it.
    if (!url || schemeAsWritten(link) != QLatin1String("https") || hasUserInfo(*url)) return std::nullopt;
    QString host = url->host().toLower();
    if (host.isEmpty() || (host != updateHost && host != QLatin1String("www.") + updateHost)) return std::nullopt;
    return url;
}

FeedVerdict evaluateFeed(const FeedReply& reply, const UpdateCheckContext& context) {
    if (reply.error) return failed(QString::fromUtf8(kNoConnectionMessage));
    if (reply.httpStatus != 200) return failed(UpdateCheckError::unavailable());
    auto feed = AppUpdateInfo::decode(reply.body);
    if (!feed) return failed(QString::fromUtf8(kInvalidInformationMessage));

    auto comparison = compareVersions(feed->version, context.currentVersion.toStdString());
    // A negative build makes the feed invalid even when the version alone would decide.
    if (!comparison || feed->build < 0) return failed(UpdateCheckError::invalidFeed());
    if (!isNewer(*feed, *comparison, context)) {
        FeedVerdict verdict;
        verdict.outcome = FeedVerdict::Outcome::notNewer;
        return verdict;
    }
    if (auto failure = minimumSystemFailure(*feed, context)) return failed(*failure);
    auto link = validatedDownloadLink(QString::fromStdString(feed->downloadURL), context.updateHost);
    if (!link) return failed(UpdateCheckError::invalidFeed());

    FeedVerdict verdict;
    verdict.outcome = FeedVerdict::Outcome::newer;
    verdict.info = std::move(*feed);
    verdict.downloadURL = *link;
    return verdict;
}

}  // namespace klarvesta
