/*
 * Converts the update feed document between JSON bytes and AppUpdateInfo. decode requires the four
 * fixed keys with the right types and accepts minimumMacOS as absent, null or a string. encode
 * writes the same keys back and adds minimumMacOS only when it is set.
 */
#include "services/AppUpdateInfo.h"

#include "platform/Json.h"
#include "services/JsonFields.h"

namespace klarvesta {
namespace {

// Absent and null both mean "no value"; any other non-string is a decoding error.
bool readOptionalString(const json::Json& object, const char* key, std::optional<std::string>& out) {
    auto it = object.find(key);
    // Returning true without touching out means a missing or null key yields no minimum.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<AppUpdateInfo> AppUpdateInfo::decode(const QByteArray& bytes) {
    auto document = json::parse(bytes.toStdString());
    if (!document || !document->is_object()) return std::nullopt;
    auto version = json::stringFor(*document, "version");
    auto build = int64For(*document, "build");
    auto releaseNotes = json::stringFor(*document, "releaseNotes");
    auto downloadURL = json::stringFor(*document, "downloadURL");
    std::optional<std::string> minimum;
    if (!version || !build || !releaseNotes || !downloadURL || !readOptionalString(*document, "minimumMacOS", minimum))
        return std::nullopt;
    return AppUpdateInfo{*version, *build, *releaseNotes, *downloadURL, minimum};
}

QByteArray AppUpdateInfo::encode() const {
    json::Json object = {{"version", version},
                         {"build", build},
                         {"releaseNotes", releaseNotes},
                         {"downloadURL", downloadURL}};
    if (minimumMacOS) object["minimumMacOS"] = *minimumMacOS;
    // Writes compact output and replaces invalid UTF-8 instead of throwing, so odd text in a field
    // cannot make encoding fail.
    return QByteArray::fromStdString(object.dump(-1, ' ', false, json::Json::error_handler_t::replace));
}

}  // namespace klarvesta
