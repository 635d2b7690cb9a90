#pragma once
// JSON form of findings for the developer CLI: every field under its own name, enumerations
// as raw values, absent optionals as null.
#include <optional>
#include <string>
#include <vector>

#include "model/FolderItem.h"
#include "platform/Json.h"

namespace klarvesta::cli {

// Output keeps the members in declaration order.
using OrderedJson = nlohmann::ordered_json;

OrderedJson toJson(const FolderItem& item);
OrderedJson toJson(const std::vector<FolderItem>& items);

// nullopt when a field is missing or of the wrong kind.
std::optional<FolderItem> findingFromJson(const json::Json& value);

// Findings of a scan document ({"system": {"findings": [...]}, "projects": {"findings": [...]}},
// system first) or of a plain JSON array of findings.
std::optional<std::vector<FolderItem>> findingsFromDocument(const json::Json& document);

// The findings of a scan document's text, read as findingsFromDocument reads them; only the
// findings are decoded (the progress texts and warnings are checked and dropped).
std::optional<std::vector<FolderItem>> findingsFromDocumentText(const std::string& text);

}  // namespace klarvesta::cli
