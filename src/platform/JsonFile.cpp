/*
 * Reads the file under the byte limit, then parses it with the caller's selection; either step
 * failing gives nullopt.
 */
#include "platform/JsonFile.h"

#include "platform/FileSystem.h"

namespace klarvesta::json {

std::optional<Json> readJsonObject(const std::string& path, std::size_t limit, const Selection& keep) {
    auto bytes = fs::readSmallRegularFile(path, limit);
    if (!bytes) return std::nullopt;
    return parseObject(*bytes, keep);
}

}  // namespace klarvesta::json
