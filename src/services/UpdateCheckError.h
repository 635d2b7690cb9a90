#pragma once
// The update check's own failures and their messages.
#include <QString>

namespace klarvesta {

struct UpdateCheckError {
    enum class Kind { incompatible, unavailable, invalidFeed };

    Kind kind = Kind::unavailable;
    QString minimumVersion;  // the feed's "minimumMacOS" text, for `incompatible`

    static UpdateCheckError incompatible(const QString& minimumVersion) { return {Kind::incompatible, minimumVersion}; }
    static UpdateCheckError unavailable() { return {Kind::unavailable, {}}; }
    static UpdateCheckError invalidFeed() { return {Kind::invalidFeed, {}}; }

    QString errorDescription() const;

    bool operator==(const UpdateCheckError&) const = default;
};

}  // namespace klarvesta
