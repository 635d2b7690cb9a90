/*
 * Reads the file at `path` within `limit` bytes and returns its decoded tree only when the root is
 * a dictionary.
 */
#include "platform/PropertyListFile.h"

#include "platform/FileSystem.h"

namespace klarvesta::plist {

std::optional<Value> readPropertyListDictionary(const std::string& path, std::size_t limit) {
    auto bytes = fs::readSmallRegularFile(path, limit);
    if (!bytes) return std::nullopt;
    // The overload without a budget is used, so each call is bounded by kDefaultDecodeBudget
    // alone.
    auto value = parse(*bytes);
    if (!value || !value->isDictionary()) return std::nullopt;
    return value;
}

}  // namespace klarvesta::plist
