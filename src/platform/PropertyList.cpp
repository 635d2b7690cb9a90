#include "platform/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/PropertyListGuard.h"

namespace klarvesta::plist {
namespace {

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using OwnedNode = std::unique_ptr<void, NodeDeleter>;

bool convert(plist_t node, int depth, Value& out);

bool convertDictionary(plist_t node, int depth, Value& out) {
    out.type = Value::Type::dictionary;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (iter == nullptr) return plist_dict_get_size(node) == 0;
    bool ok = true;
    while (ok) {
        char* key = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iter, &key, &child);
        if (child == nullptr) {
            std::free(key);
            break;
        }
        Value value;
        ok = key != nullptr && convert(child, depth + 1, value);
        if (ok) out.dictionary.emplace_back(key, std::move(value));
        std::free(key);
    }
    std::free(iter);
    return ok;
}

bool convertArray(plist_t node, int depth, Value& out) {
    out.type = Value::Type::array;
    uint32_t count = plist_array_get_size(node);
    out.array.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        Value value;
        plist_t child = plist_array_get_item(node, i);
        if (child == nullptr || !convert(child, depth + 1, value)) return false;
        out.array.push_back(std::move(value));
    }
    return true;
}

bool convert(plist_t node, int depth, Value& out) {
    if (depth > kMaxNesting) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: return convertDictionary(node, depth, out);
        case PLIST_ARRAY: return convertArray(node, depth, out);
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* ptr = plist_get_string_ptr(node, &length);
            out.type = Value::Type::string;
            if (ptr) out.string.assign(ptr, length);
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* ptr = plist_get_data_ptr(node, &length);
            out.type = Value::Type::data;
            if (ptr) out.string.assign(ptr, length);
            return true;
        }
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            out.type = Value::Type::integer;
            out.integer = static_cast<std::int64_t>(v);
            return true;
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            out.type = Value::Type::integer;
            out.integer = static_cast<std::int64_t>(v);
            return true;
        }
        case PLIST_REAL: plist_get_real_val(node, &out.real); out.type = Value::Type::real; return true;
        case PLIST_BOOLEAN: {
            uint8_t v = 0;
            plist_get_bool_val(node, &v);
            out.type = Value::Type::boolean;
            out.boolean = v != 0;
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            out.type = Value::Type::date;
            out.real = sec + usec / 1e6;
            return true;
        }
        default: out.type = Value::Type::null; return true;
    }
}

plist_t toNode(const Value& value) {
    switch (value.type) {
        case Value::Type::dictionary: {
            plist_t dict = plist_new_dict();
            for (const auto& [key, child] : value.dictionary) plist_dict_set_item(dict, key.c_str(), toNode(child));
            return dict;
        }
        case Value::Type::array: {
            plist_t array = plist_new_array();
            for (const auto& child : value.array) plist_array_append_item(array, toNode(child));
            return array;
        }
        case Value::Type::string: return plist_new_string(value.string.c_str());
        case Value::Type::data: return plist_new_data(value.string.data(), value.string.size());
        case Value::Type::integer: return plist_new_uint(static_cast<uint64_t>(value.integer));
        case Value::Type::real: return plist_new_real(value.real);
        case Value::Type::boolean: return plist_new_bool(value.boolean ? 1 : 0);
        case Value::Type::date: {
            auto sec = static_cast<int32_t>(value.real);
            return plist_new_date(sec, static_cast<int32_t>((value.real - sec) * 1e6));
        }
        case Value::Type::null: break;
    }
    return plist_new_string("");
}

}  // namespace

const Value* Value::find(const std::string& key) const {
    if (type != Type::dictionary) return nullptr;
    for (const auto& [k, v] : dictionary)
        if (k == key) return &v;
    return nullptr;
}

std::optional<std::string> Value::stringFor(const std::string& key) const {
    const Value* v = find(key);
    if (v == nullptr || v->type != Type::string) return std::nullopt;
    return v->string;
}

Value Value::makeString(std::string s) { Value v; v.type = Type::string; v.string = std::move(s); return v; }
Value Value::makeData(std::string bytes) { Value v; v.type = Type::data; v.string = std::move(bytes); return v; }
Value Value::makeInteger(std::int64_t i) { Value v; v.type = Type::integer; v.integer = i; return v; }
Value Value::makeBoolean(bool b) { Value v; v.type = Type::boolean; v.boolean = b; return v; }
Value Value::makeArray(std::vector<Value> items) { Value v; v.type = Type::array; v.array = std::move(items); return v; }
Value Value::makeDictionary(std::vector<std::pair<std::string, Value>> items) {
    Value v;
    v.type = Type::dictionary;
    v.dictionary = std::move(items);
    return v;
}

std::optional<Value> parse(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    plist_t root = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (plist_is_binary(bytes.data(), length)) {
        // Decoding is cheap only for bounded trees; see PropertyListGuard.h. Shared keys may
        // legitimately make the tree several times larger than the file.
        constexpr std::size_t kMinimumBudget = 16 * 1024 * 1024;
        const std::size_t budget = std::max(kMinimumBudget, 16 * bytes.size());
        // The root plus kMaxNesting levels below it, as convert() allows.
        if (!isSafeBinary(bytes, kMaxNesting + 1, budget)) return std::nullopt;
        plist_from_bin(bytes.data(), length, &root);
    } else {
        if (!isSafeXml(bytes, kMaxNesting + 1)) return std::nullopt;
        plist_from_xml(bytes.data(), length, &root);
    }
    if (root == nullptr) return std::nullopt;
    OwnedNode owned(root);
    Value value;
    if (!convert(root, 0, value)) return std::nullopt;
    return value;
}

std::string serialize(const Value& value, Format format) {
    OwnedNode node(toNode(value));
    char* out = nullptr;
    uint32_t length = 0;
    if (format == Format::xml) {
        plist_to_xml(static_cast<plist_t>(node.get()), &out, &length);
    } else {
        plist_to_bin(static_cast<plist_t>(node.get()), &out, &length);
    }
    std::string result = out ? std::string(out, length) : std::string();
    std::free(out);
    return result;
}

}  // namespace klarvesta::plist
