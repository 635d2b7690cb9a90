/*
 * Builds the first-launch event from the main bundle and the running system, and converts it to
 * and from one JSON object. encoded() checks every text before the JSON library sees it. decode()
 * needs all five members with their expected types, and no default fills a missing one.
 */
#include "services/FirstLaunchEvent.h"

#include "platform/BundleInfo.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "services/JsonFields.h"
#include "services/OperatingSystemVersion.h"

namespace klarvesta {

FirstLaunchEvent FirstLaunchEvent::current() {
    FirstLaunchEvent event;
    event.appVersion = bundleinfo::text("CFBundleShortVersionString").value_or("unknown");
    event.appBuild = bundleinfo::text("CFBundleVersion").value_or("unknown");
    event.macOSMajorVersion = OperatingSystemVersion::current().major;
    return event;
}

// The two fields that have defaults are checked too, since they are public and a caller may have
// replaced them.
std::optional<QByteArray> FirstLaunchEvent::encoded() const {
    for (const std::string* text : {&event, &appVersion, &appBuild, &architecture})
        if (!text::isValidUtf8(*text)) return std::nullopt;
    json::Json object = {{"event", event},
                         {"appVersion", appVersion},
                         {"appBuild", appBuild},
                         {"macOSMajorVersion", macOSMajorVersion},
                         {"architecture", architecture}};
    return QByteArray::fromStdString(object.dump());
}

std::optional<FirstLaunchEvent> FirstLaunchEvent::decode(const QByteArray& bytes) {
    auto document = json::parse(bytes.toStdString());
    if (!document) return std::nullopt;
    auto name = json::stringFor(*document, "event");
    auto version = json::stringFor(*document, "appVersion");
    auto build = json::stringFor(*document, "appBuild");
    // Read through int64For, so 14 and 14.0 both give 14, while 14.5 or "14" makes the decode
    // fail.
    auto major = int64For(*document, "macOSMajorVersion");
    auto architecture = json::stringFor(*document, "architecture");
    if (!name || !version || !build || !major || !architecture) return std::nullopt;
    return FirstLaunchEvent{*name, *version, *build, *major, *architecture};
}

}  // namespace klarvesta
