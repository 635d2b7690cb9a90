/*
 * Small-file readers and a type test shared by the detection rules. Each answers nothing or false
 * instead of an error, so an oversized, unreadable or non-UTF-8 file simply counts as missing
 * evidence.
 */
#include "discovery/ProjectOutputDetectorInternal.h"

#include "platform/FileSystem.h"
#include "platform/PropertyListFile.h"
#include "platform/Text.h"

namespace klarvesta::project_output {

std::optional<std::string> readSmallTextFile(const std::string& path) {
    auto bytes = fs::readSmallRegularFile(path, read_limits::kProjectSmallFileBytes);
    // A file that is not valid UTF-8 is treated the same as an absent one.
    if (!bytes || !text::isValidUtf8(*bytes)) return std::nullopt;
    return bytes;
}

std::optional<json::Json> readJSONDictionary(const std::string& path) {
    auto text = readSmallTextFile(path);
    if (!text) return std::nullopt;
    return json::parseObject(*text);
}

std::optional<plist::Value> readPropertyListDictionary(const std::string& path) {
    return plist::readPropertyListDictionary(path, read_limits::kProjectPropertyListBytes);
}

bool isNonLinked(const std::string& path, ItemFlag flag) {
    auto info = fs::itemInfo(path);
    if (!info) return false;
    // Only the requested type answers true; any other type, a link included, answers false.
    return flag == ItemFlag::directory ? info->type == fs::ItemType::directory
                                       : info->type == fs::ItemType::regular;
}

}  // namespace klarvesta::project_output
