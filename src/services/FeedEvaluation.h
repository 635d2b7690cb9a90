#pragma once
// What an update check concludes from the feed request's outcome: a newer installable
// release, no newer release, or a failure with the message a user-initiated check shows.
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

#include "services/AppUpdateInfo.h"
#include "services/FeedRequest.h"

namespace klarvesta {

struct UpdateCheckContext {
    QString currentVersion;
    std::int64_t currentBuild = 0;
    QString macOSVersion;
    QString updateHost;  // as QUrl gives it (lower case)
};

struct FeedVerdict {
    enum class Outcome { newer, notNewer, failed };

    Outcome outcome = Outcome::failed;
    AppUpdateInfo info;        // for `newer`
    QUrl downloadURL;          // for `newer`: the validated link
    QString failureMessage;    // for `failed`
};

FeedVerdict evaluateFeed(const FeedReply& reply, const UpdateCheckContext& context);

// The download link when it parses, its scheme is written exactly "https", its host is the
// update host or "www." in front of it (in any letter case) and it has no user information.
std::optional<QUrl> validatedDownloadLink(const QString& link, const QString& updateHost);

}  // namespace klarvesta
