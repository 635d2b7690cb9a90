/*
 * Runs one update check at a time. checkForUpdates() clears the previous outcome and sends the
 * feed request through the injectable request function. It then hands the reply to evaluateFeed()
 * with the current version, build, system version and update host. publish() turns the verdict
 * into property values and ends the check. Each setter emits its change signal only when the value
 * differs. A reply is moved to the checker's thread, and a second answer from the request function
 * is ignored.
 */
#include "services/UpdateChecker.h"

#include <QPointer>
#include <memory>

#include "platform/BundleInfo.h"
#include "services/FeedEvaluation.h"
#include "services/OperatingSystemVersion.h"
#include "services/VersionRules.h"

namespace klarvesta {
namespace {

constexpr const char* kFeedPath = "/downloads/version.json";
// Passed to setTransferTimeout, which aborts the request when the transfer makes no progress for
// 10 seconds.
constexpr int kFeedTimeoutMilliseconds = 10000;

QUrl feedURL() {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromStdString(bundleinfo::updateHost()));
    url.setPath(QString::fromLatin1(kFeedPath));
    return url;
}

// Sets `field` and emits `changed` when the value differs.
template <typename T, typename Signal>
void assign(UpdateChecker* checker, T& field, const T& value, Signal changed) {
    // Equal values emit nothing, so clearing an outcome that is already clear sends no signals.
    if (field == value) return;
    field = value;
    emit(checker->*changed)(value);
}

}  // namespace

UpdateChecker::UpdateChecker(QString currentVersion, std::int64_t currentBuild,
                             std::optional<QString> macOSVersion, RequestData requestData, QObject* parent)
    : QObject(parent),
      updateURL_(feedURL()),
      currentVersion_(std::move(currentVersion)),
      currentBuild_(currentBuild),
      macOSVersion_(macOSVersion ? *macOSVersion : OperatingSystemVersion::current().text()),
      requestData_(requestData ? std::move(requestData) : RequestData(&UpdateChecker::defaultRequestData)) {}

UpdateChecker& UpdateChecker::shared() {
    static auto* instance =
        new UpdateChecker(bundleShortVersion(), bundleBuildNumber(), std::nullopt, &UpdateChecker::defaultRequestData);
    return *instance;
}

QString UpdateChecker::bundleShortVersion() {
    auto version = bundleinfo::text("CFBundleShortVersionString");
    return version ? QString::fromStdString(*version) : QStringLiteral("1.0");
}

std::int64_t UpdateChecker::bundleBuildNumber() {
    auto build = bundleinfo::text("CFBundleVersion");
    // Checked before parsing, so an empty build text gives 1, and so does "abc" through value_or.
    if (!build || build->empty()) return 1;
    return parseSignedDecimal(*build).value_or(1);
}

void UpdateChecker::defaultRequestData(const QNetworkRequest& request, std::function<void(FeedReply)> completion) {
    performFeedRequest(request, std::move(completion));
}

std::optional<std::vector<std::int64_t>> UpdateChecker::parseVersion(const QString& text) {
    return klarvesta::parseVersion(text.toStdString());
}

std::optional<int> UpdateChecker::compareVersions(const QString& first, const QString& second) {
    return klarvesta::compareVersions(first.toStdString(), second.toStdString());
}

QNetworkRequest UpdateChecker::feedRequest() const {
    QNetworkRequest request(updateURL_);
    // Bypasses the HTTP cache so each check reads the feed as the server serves it now.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(kFeedTimeoutMilliseconds);
    return request;
}

void UpdateChecker::checkForUpdates(bool userInitiated, std::function<void()> completion) {
    // A call during a running check changes nothing but still runs its completion, so a caller
    // waiting on it is released.
    if (isChecking_) {
        if (completion) completion();
        return;
    }
    setIsChecking(true);
    // Cleared before the request so no alert, message or link from the previous check stays
    // visible while this one runs.
    clearOutcome();

    // The reply is handled once, on this object's thread; the outcome is published only while
    // the object lives.
    auto answered = std::make_shared<bool>(false);
    QPointer<UpdateChecker> self(this);
    auto onReply = [self, answered, userInitiated, completion = std::move(completion)](FeedReply reply) {
        if (*answered) return;
        *answered = true;
        // When the checker is gone nothing is published, yet completion still runs.
        if (self) self->publish(evaluateFeed(reply, {self->currentVersion_, self->currentBuild_,
                                                     self->macOSVersion_, self->updateURL_.host()}),
                                userInitiated);
        if (completion) completion();
    };
    requestData_(feedRequest(), [self, onReply = std::move(onReply)](FeedReply reply) {
        // Without a checker there is no thread to move to, so the callback runs here and only
        // marks the answer and calls completion.
        if (!self) return onReply(std::move(reply));
        // AutoConnection calls directly when already on the checker's thread and queues the call
        // otherwise.
        QMetaObject::invokeMethod(self.data(), [onReply, reply] { onReply(reply); }, Qt::AutoConnection);
    });
}

void UpdateChecker::clearOutcome() {
    setUpdateAvailable(false);
    setShowingUpdateAlert(false);
    setUpToDateAlert(false);
    setShowingCheckError(false);
    setCheckErrorMessage({});
    setLatestVersion({});
    setReleaseNotes({});
    setDownloadURL(std::nullopt);
}

void UpdateChecker::publish(const FeedVerdict& verdict, bool userInitiated) {
    switch (verdict.outcome) {
        case FeedVerdict::Outcome::newer:
            setLatestVersion(QString::fromStdString(verdict.info.version));
            setReleaseNotes(QString::fromStdString(verdict.info.releaseNotes));
            setDownloadURL(verdict.downloadURL);
            setUpdateAvailable(true);
            setShowingUpdateAlert(true);
            break;
        case FeedVerdict::Outcome::notNewer:
            // A background check that finds nothing newer shows no alert.
            setUpToDateAlert(userInitiated);
            break;
        case FeedVerdict::Outcome::failed:
            // A background failure stays silent; the message keeps the empty text that
            // clearOutcome() set.
            if (userInitiated) {
                setCheckErrorMessage(verdict.failureMessage);
                setShowingCheckError(true);
            }
            break;
    }
    // Cleared last, so observers of isCheckingChanged(false) see the full outcome, and a new check
    // can start only after it.
    setIsChecking(false);
}

void UpdateChecker::setIsChecking(bool value) { assign(this, isChecking_, value, &UpdateChecker::isCheckingChanged); }
void UpdateChecker::setUpdateAvailable(bool value) {
    assign(this, updateAvailable_, value, &UpdateChecker::updateAvailableChanged);
}
void UpdateChecker::setLatestVersion(const QString& value) {
    assign(this, latestVersion_, value, &UpdateChecker::latestVersionChanged);
}
void UpdateChecker::setReleaseNotes(const QString& value) {
    assign(this, releaseNotes_, value, &UpdateChecker::releaseNotesChanged);
}
void UpdateChecker::setDownloadURL(const std::optional<QUrl>& value) {
    if (downloadURL_ == value) return;
    downloadURL_ = value;
    emit downloadURLChanged(downloadURLValue());
}
void UpdateChecker::setShowingUpdateAlert(bool value) {
    assign(this, showingUpdateAlert_, value, &UpdateChecker::showingUpdateAlertChanged);
}
void UpdateChecker::setUpToDateAlert(bool value) {
    assign(this, upToDateAlert_, value, &UpdateChecker::upToDateAlertChanged);
}
void UpdateChecker::setShowingCheckError(bool value) {
    assign(this, showingCheckError_, value, &UpdateChecker::showingCheckErrorChanged);
}
void UpdateChecker::setCheckErrorMessage(const QString& value) {
    assign(this, checkErrorMessage_, value, &UpdateChecker::checkErrorMessageChanged);
}

}  // namespace klarvesta
