#pragma once
// The update feed document.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

namespace klarvesta {

struct AppUpdateInfo {
    std::string version;
    std::int64_t build = 0;
    std::string releaseNotes;
    std::string downloadURL;
    std::optional<std::string> minimumMacOS;  // absent or null in the feed: no minimum

    // Decodes one JSON object; nullopt when the bytes are not JSON, not an object, lack a
    // required key or hold a value of the wrong type. Other keys are ignored.
    static std::optional<AppUpdateInfo> decode(const QByteArray& json);
    // Compact JSON with the same keys; "minimumMacOS" is left out when there is none.
    QByteArray encode() const;

    bool operator==(const AppUpdateInfo&) const = default;
};

}  // namespace klarvesta
