#pragma once
// The one analytics event: no identifier of the user, the machine or the installation.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>

namespace klarvesta {

struct FirstLaunchEvent {
    std::string event = "first_launch";
    std::string appVersion;
    std::string appBuild;
    std::int64_t macOSMajorVersion = 0;
    std::string architecture = "x86_64";

    // From the main bundle ("unknown" for a value that is missing or not a text) and the
    // running system's major version.
    static FirstLaunchEvent current();

    // One compact JSON object with exactly the five members; nullopt when a text is not
    // valid UTF-8.
    std::optional<QByteArray> encoded() const;
    // nullopt unless the bytes are a JSON object with the five members of the right types.
    static std::optional<FirstLaunchEvent> decode(const QByteArray& json);

    bool operator==(const FirstLaunchEvent&) const = default;
};

}  // namespace klarvesta
