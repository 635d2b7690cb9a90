/*
 * Builds property-list values in memory, not files: texts turns strings into an array of string
 * values, and the public builders nest those arrays and per-index dictionaries into settings and
 * information-list dictionaries, so a test can make them as large as it needs by passing a count.
 */
#include "support/LargePropertyLists.h"

namespace klarvesta::testing {
namespace {

using plist::Value;

Value texts(const std::vector<std::string>& items) {
    std::vector<Value> values;
    values.reserve(items.size());
    for (const auto& item : items) values.push_back(Value::makeString(item));
    return Value::makeArray(std::move(values));
}

// The index goes into both the type name and the content type, so every entry is distinct, while
// the role and rank are the same text for all of them; index 7 gives "Document Type 7" and
// "com.example.type-7".
Value documentType(std::size_t index) {
    const std::string n = std::to_string(index);
    return Value::makeDictionary({
        {"CFBundleTypeName", Value::makeString("Document Type " + n)},
        {"CFBundleTypeRole", Value::makeString("Editor")},
        {"LSHandlerRank", Value::makeString("Owner")},
        {"LSItemContentTypes", texts({"com.example.type-" + n})},
    });
}

}  // namespace

// The paths differ only in their numeric suffix, from 0 to count - 1, so a count of 0 gives an
// empty vector.
std::vector<std::string> shortPaths(std::size_t count) {
    std::vector<std::string> paths;
    paths.reserve(count);
    for (std::size_t i = 0; i < count; ++i) paths.push_back("/home/ann/src/app-" + std::to_string(i));
    return paths;
}

Value settingsWithPaths(const std::vector<std::string>& excludedPaths) {
    return Value::makeDictionary({
        {"com.zel.klarvesta.projectFolders", texts({"/home/ann/src"})},
        {"com.zel.klarvesta.excludedPaths", texts(excludedPaths)},
    });
}

// The types are made in index order, so entry i of CFBundleDocumentTypes is documentType(i).
Value informationListWithDocumentTypes(std::size_t count) {
    std::vector<Value> types;
    types.reserve(count);
    for (std::size_t i = 0; i < count; ++i) types.push_back(documentType(i));
    return Value::makeDictionary({
        {"CFBundleExecutable", Value::makeString("Example")},
        {"CFBundleIdentifier", Value::makeString("com.example.editor")},
        {"CFBundleName", Value::makeString("Example Editor")},
        {"CFBundleDocumentTypes", Value::makeArray(std::move(types))},
    });
}

}  // namespace klarvesta::testing
