/*
 * Converts FolderItem findings to JSON and back. toJson writes every field under its own name,
 * with enumerations as raw values and empty optionals as null through optionalJson.
 * findingFromJson reads the fields back through small readers that return false for a missing or
 * wrong-kind member; they are chained with && so that the first failure rejects the whole item.
 * findingsFromDocument accepts either a plain array or an object with "system" and "projects"
 * sections. findingsFromDocumentText converts findings while the text is parsed and then checks
 * what remains of the document with findingsFromDocument.
 */
#include "FindingJson.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace klarvesta::cli {
namespace {

using json::Json;
using Out = OrderedJson;

// An empty optional becomes JSON null; otherwise `convert` maps the contained value.
template <typename T, typename F>
Out optionalJson(const std::optional<T>& value, F convert) {
    return value ? convert(*value) : Out(nullptr);
}

Out text(const std::string& s) { return Out(s); }

Out snapshotJson(const FileSnapshot& s) {
    return Out{{"device", s.device}, {"inode", s.inode}, {"modified", s.modified}};
}

Out pluginJson(const AudioPluginMetadata& m) {
    return Out{{"product", m.product},
                {"vendor", m.vendor},
                {"vendorIsInferred", m.vendorIsInferred},
                {"version", m.version},
                {"format", rawValue(m.format)},
                {"bundleIdentifier", optionalJson(m.bundleIdentifier, text)},
                {"isShared", m.isShared},
                {"componentCount", m.componentCount},
                {"resolvedGroupKey", optionalJson(m.resolvedGroupKey, text)}};
}

Out leftoverJson(const PluginLeftoverContext& c) {
    return Out{{"ruleID", c.ruleID},
                {"environment",
                 {{"homePath", c.environment.homePath},
                  {"sharedLibraryPath", c.environment.sharedLibraryPath},
                  {"applicationPaths", c.environment.applicationPaths}}}};
}

// Readers: each returns false when the member is missing or of the wrong kind.
bool readString(const Json& o, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool readBool(const Json& o, const char* key, bool& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// Integral fields take integral JSON numbers within the field's range only: a fraction, an
// exponent form such as 1e300 or a value out of range is refused, never converted.
template <typename N>
bool readInteger(const Json& o, const char* key, N& out) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    if (it->is_number_unsigned()) {
        auto value = it->get<std::uint64_t>();
        if (!std::in_range<N>(value)) return false;
        out = static_cast<N>(value);
        return true;
    }
    if (!it->is_number_integer()) return false;
    auto value = it->get<std::int64_t>();
    if (!std::in_range<N>(value)) return false;
    out = static_cast<N>(value);
    return true;
}

bool readReal(const Json& o, const char* key, double& out) {
    auto it = o.find(key);
    // Any JSON number is accepted, integral or not, and is read as a double.
    if (it == o.end() || !it->is_number()) return false;
    out = it->get<double>();
    return true;
}

template <typename E>
bool readEnum(const Json& o, const char* key, E& out) {
    std::string raw;
    if (!readString(o, key, raw)) return false;
    auto value = fromRawValue<E>(raw);
    if (!value) return false;
    out = *value;
    return true;
}

// An optional member: null (or absent) leaves `out` empty; otherwise `read` must succeed.
template <typename T, typename R>
bool readOptional(const Json& o, const char* key, std::optional<T>& out, R read) {
    // An absent member and an explicit null both clear `out`, so the two forms read back the same
    // way.
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        out.reset();
        return true;
    }
    // The value is built separately and moved in only on success; a failed read leaves `out`
    // unchanged, and the whole finding is then rejected anyway.
    T value{};
    if (!read(*it, value)) return false;
    out = std::move(value);
    return true;
}

bool readText(const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

bool readSnapshot(const Json& v, FileSnapshot& s) {
    return v.is_object() && readInteger(v, "device", s.device) && readInteger(v, "inode", s.inode) &&
           readReal(v, "modified", s.modified);
}

bool readPlugin(const Json& v, AudioPluginMetadata& m) {
    return v.is_object() && readString(v, "product", m.product) && readString(v, "vendor", m.vendor) &&
           readBool(v, "vendorIsInferred", m.vendorIsInferred) && readString(v, "version", m.version) &&
           readEnum(v, "format", m.format) && readOptional(v, "bundleIdentifier", m.bundleIdentifier, readText) &&
           readBool(v, "isShared", m.isShared) && readInteger(v, "componentCount", m.componentCount) &&
           readOptional(v, "resolvedGroupKey", m.resolvedGroupKey, readText);
}

bool readLeftover(const Json& v, PluginLeftoverContext& c) {
    // environment must be an object holding an applicationPaths array, a homePath string and a
    // sharedLibraryPath string.
    if (!v.is_object() || !readString(v, "ruleID", c.ruleID)) return false;
    auto env = v.find("environment");
    if (env == v.end() || !env->is_object()) return false;
    auto apps = env->find("applicationPaths");
    if (apps == env->end() || !apps->is_array()) return false;
    // A single element that is not a string rejects the whole context.
    for (const auto& a : *apps) {
        if (!a.is_string()) return false;
        c.environment.applicationPaths.push_back(a.get<std::string>());
    }
    return readString(*env, "homePath", c.environment.homePath) &&
           readString(*env, "sharedLibraryPath", c.environment.sharedLibraryPath);
}

bool readAdobeType(const Json& v, AdobeCacheType& t) {
    if (!v.is_string()) return false;
    auto value = fromRawValue<AdobeCacheType>(v.get<std::string>());
    if (value) t = *value;
    return value.has_value();
}

// The id must be a string that Uuid::parse accepts; otherwise the finding is refused.
bool readUuid(const Json& o, Uuid& id) {
    std::string textValue;
    if (!readString(o, "id", textValue)) return false;
    auto parsed = Uuid::parse(textValue);
    if (parsed) id = *parsed;
    return parsed.has_value();
}

}  // namespace

Out toJson(const FolderItem& item) {
    Out o = Out::object();
    // The id is written as text so that readUuid can parse it back.
    o["id"] = item.id.text();
    o["name"] = item.name;
    o["path"] = item.path;
    o["snapshot"] = optionalJson(item.snapshot, snapshotJson);
    o["size"] = item.size;
    o["category"] = rawValue(item.category);
    o["safetyTier"] = rawValue(item.safetyTier);
    o["subtitle"] = item.subtitle;
    o["isSelected"] = item.isSelected;
    o["recreateFolderAfterDelete"] = item.recreateFolderAfterDelete;
    o["cliCommand"] = optionalJson(item.cliCommand, text);
    o["requiresSudo"] = item.requiresSudo;
    o["kind"] = rawValue(item.kind);
    o["projectPath"] = optionalJson(item.projectPath, text);
    o["audioPlugin"] = optionalJson(item.audioPlugin, pluginJson);
    o["pluginLeftover"] = optionalJson(item.pluginLeftover, leftoverJson);
    o["adobeCacheType"] = optionalJson(item.adobeCacheType, [](AdobeCacheType t) { return Out(rawValue(t)); });
    o["removalRestriction"] = optionalJson(item.removalRestriction, text);
    o["aerialAssetID"] = optionalJson(item.aerialAssetID, text);
    o["aerialSelectionStorePath"] = optionalJson(item.aerialSelectionStorePath, text);
    return o;
}

Out toJson(const std::vector<FolderItem>& items) {
    Out array = Out::array();
    for (const auto& item : items) array.push_back(toJson(item));
    return array;
}

// Each member is read into a default FolderItem, and the item is returned only if every required
// field and every present optional field reads.
std::optional<FolderItem> findingFromJson(const Json& v) {
    FolderItem item;
    bool ok = v.is_object() && readUuid(v, item.id) && readString(v, "name", item.name) &&
              readString(v, "path", item.path) && readOptional(v, "snapshot", item.snapshot, readSnapshot) &&
              readInteger(v, "size", item.size) && readEnum(v, "category", item.category) &&
              readEnum(v, "safetyTier", item.safetyTier) && readString(v, "subtitle", item.subtitle) &&
              readBool(v, "isSelected", item.isSelected) &&
              readBool(v, "recreateFolderAfterDelete", item.recreateFolderAfterDelete) &&
              readOptional(v, "cliCommand", item.cliCommand, readText) &&
              readBool(v, "requiresSudo", item.requiresSudo) && readEnum(v, "kind", item.kind) &&
              readOptional(v, "projectPath", item.projectPath, readText) &&
              readOptional(v, "audioPlugin", item.audioPlugin, readPlugin) &&
              readOptional(v, "pluginLeftover", item.pluginLeftover, readLeftover) &&
              readOptional(v, "adobeCacheType", item.adobeCacheType, readAdobeType) &&
              readOptional(v, "removalRestriction", item.removalRestriction, readText) &&
              readOptional(v, "aerialAssetID", item.aerialAssetID, readText) &&
              readOptional(v, "aerialSelectionStorePath", item.aerialSelectionStorePath, readText);
    if (!ok) return std::nullopt;
    return item;
}

std::optional<std::vector<FolderItem>> findingsFromDocument(const Json& document) {
    std::vector<FolderItem> items;
    auto appendAll = [&](const Json& array) {
        if (!array.is_array()) return false;
        for (const auto& v : array) {
            auto item = findingFromJson(v);
            if (!item) return false;
            items.push_back(std::move(*item));
        }
        return true;
    };
    // The plain-array form: a single finding that does not convert rejects the whole array.
    if (document.is_array()) return appendAll(document) ? std::optional(items) : std::nullopt;
    if (!document.is_object()) return std::nullopt;
    // System findings come before project findings. A missing section is skipped, so {} yields an
    // empty list, but a present section without a valid findings array rejects the whole document.
    for (const char* part : {"system", "projects"}) {
        auto section = document.find(part);
        if (section == document.end()) continue;
        auto findings = section->find("findings");
        if (findings == section->end() || !appendAll(*findings)) return std::nullopt;
    }
    return items;
}

std::optional<std::vector<FolderItem>> findingsFromDocumentText(const std::string& text) {
    // Each finding is converted as soon as it is read, so that the document never stands
    // decoded whole: a plain array's findings, then those of "system" and of "projects".
    std::vector<FolderItem> listed[3];
    // Each callback converts one element into its list and reports whether the conversion worked;
    // only findings that convert are kept.
    auto takeInto = [](std::vector<FolderItem>& items) {
        return [&items](Json&& value) {
            auto item = findingFromJson(value);
            if (item) items.push_back(std::move(*item));
            return item.has_value();
        };
    };
    json::Selection keep = json::Selection::parts();
    keep.eachElement(takeInto(listed[0]));
    // Index 0 holds the plain-array findings; "system" and "projects" fill indices 1 and 2 in that
    // order.
    std::size_t next = 1;
    for (const char* part : {"system", "projects"}) {
        json::Selection section = json::Selection::parts();
        section.member("findings", json::Selection::parts().eachElement(takeInto(listed[next++])));
        keep.member(part, section);
    }
    // The selection hands each findings element to its callback while the text is parsed, so the
    // items are collected into `listed` as they are read.
    auto document = json::parse(text, keep);
    // What is left of the document (its findings lists emptied) must still be a scan document.
    if (!document || !findingsFromDocument(*document)) return std::nullopt;
    std::vector<FolderItem> items;
    // Concatenating in index order reproduces findingsFromDocument's order: plain array, then
    // system, then projects.
    for (auto& list : listed) std::move(list.begin(), list.end(), std::back_inserter(items));
    return items;
}

}  // namespace klarvesta::cli
