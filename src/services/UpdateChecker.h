#pragma once
// Asks the update host whether a newer release exists and publishes the outcome. Lives on the
// main thread; every published value is a property with a change signal, and the three alert
// flags are writable so that dismissing an alert can clear its flag.
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "services/FeedRequest.h"

namespace klarvesta {

struct FeedVerdict;

class UpdateChecker : public QObject {
    Q_OBJECT

public:
    // `macOSVersion` absent: the running system's "<major>.<minor>.<patch>".
    UpdateChecker(QString currentVersion, std::int64_t currentBuild, std::optional<QString> macOSVersion,
                  RequestData requestData, QObject* parent = nullptr);

    // The process-wide checker (created on first use, on the main thread, never destroyed).
    static UpdateChecker& shared();

    // "CFBundleShortVersionString" when it is a text, else "1.0".
    static QString bundleShortVersion();
    // "CFBundleVersion" read as a signed decimal integer; 1 when absent, not a text, empty or
    // not a number.
    static std::int64_t bundleBuildNumber();
    // Performs the request with the process-wide network client and its default redirects.
    static void defaultRequestData(const QNetworkRequest& request, std::function<void(FeedReply)> completion);

    static std::optional<std::vector<std::int64_t>> parseVersion(const QString& text);
    static std::optional<int> compareVersions(const QString& first, const QString& second);

    // Runs one check unless one is running; `completion` is called when the check has ended
    // (at once for a dropped call).
    void checkForUpdates(bool userInitiated, std::function<void()> completion = {});

    const QUrl& updateURL() const { return updateURL_; }
    const QString& currentVersion() const { return currentVersion_; }
    std::int64_t currentBuild() const { return currentBuild_; }
    const QString& macOSVersion() const { return macOSVersion_; }

    bool isChecking() const { return isChecking_; }
    bool updateAvailable() const { return updateAvailable_; }
    QString latestVersion() const { return latestVersion_; }
    QString releaseNotes() const { return releaseNotes_; }
    std::optional<QUrl> downloadURL() const { return downloadURL_; }
    QUrl downloadURLValue() const { return downloadURL_.value_or(QUrl()); }
    bool showingUpdateAlert() const { return showingUpdateAlert_; }
    bool upToDateAlert() const { return upToDateAlert_; }
    bool showingCheckError() const { return showingCheckError_; }
    QString checkErrorMessage() const { return checkErrorMessage_; }

    void setShowingUpdateAlert(bool value);
    void setUpToDateAlert(bool value);
    void setShowingCheckError(bool value);

signals:
    void isCheckingChanged(bool value);
    void updateAvailableChanged(bool value);
    void latestVersionChanged(const QString& value);
    void releaseNotesChanged(const QString& value);
    void downloadURLChanged(const QUrl& value);
    void showingUpdateAlertChanged(bool value);
    void upToDateAlertChanged(bool value);
    void showingCheckErrorChanged(bool value);
    void checkErrorMessageChanged(const QString& value);

private:
    QNetworkRequest feedRequest() const;
    void clearOutcome();
    void publish(const FeedVerdict& verdict, bool userInitiated);

    void setIsChecking(bool value);
    void setUpdateAvailable(bool value);
    void setLatestVersion(const QString& value);
    void setReleaseNotes(const QString& value);
    void setDownloadURL(const std::optional<QUrl>& value);
    void setCheckErrorMessage(const QString& value);

    QUrl updateURL_;
    bool isChecking_ = false;
    bool updateAvailable_ = false;
    QString latestVersion_;
    QString releaseNotes_;
    std::optional<QUrl> downloadURL_;
    bool showingUpdateAlert_ = false;
    bool upToDateAlert_ = false;
    bool showingCheckError_ = false;
    QString checkErrorMessage_;
    QString currentVersion_;
    std::int64_t currentBuild_;
    QString macOSVersion_;
    RequestData requestData_;
};

}  // namespace klarvesta
