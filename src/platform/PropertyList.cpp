#include "platform/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "platform/LargeStack.h"
#include "platform/PropertyListGuard.h"

namespace klarvesta::plist {
namespace {

struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using OwnedNode = std::unique_ptr<void, NodeDeleter>;

// libplist 2.2 holds a date as a double (seconds since 2001-01-01) but reads and makes one
// only through 32-bit seconds, which wraps dates outside 1933-2069. Dates therefore go
// through a property list of that one date in the binary format, which carries the double
// unchanged.
constexpr std::size_t kBinaryHeaderSize = 8;   // "bplist00"
constexpr unsigned char kBinaryDateMarker = 0x33;

std::string bigEndianBytes(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out;
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    return out;
}

// `node` written as a binary property list of that one node: its object starts with its
// marker just after the header. Empty when libplist writes nothing.
std::string binaryForm(plist_t node) {
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &out, &length);
    std::string bytes = out != nullptr ? std::string(out, length) : std::string();
    std::free(out);
    return bytes;
}

double dateSeconds(plist_t node) {
    const std::string bytes = binaryForm(node);
    double seconds = 0;
    if (bytes.size() >= kBinaryHeaderSize + 9 &&
        static_cast<unsigned char>(bytes[kBinaryHeaderSize]) == kBinaryDateMarker) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i)
            bits = (bits << 8) | static_cast<unsigned char>(bytes[kBinaryHeaderSize + 1 + i]);
        std::memcpy(&seconds, &bits, sizeof seconds);
    }
    return seconds;
}

// The dates the XML format can hold with a four-digit year: 0001-01-01 to 9999-12-31 (in
// seconds since 2001-01-01). Anything outside, or not a number, is written as the nearest
// of them, so that libplist never converts an out-of-range value.
constexpr double kEarliestDate = -63113904000.0;
constexpr double kLatestDate = 252423993599.0;

plist_t dateNode(double seconds) {
    seconds = std::isnan(seconds) ? 0 : std::clamp(seconds, kEarliestDate, kLatestDate);
    std::string bytes = "bplist00";
    bytes.push_back(static_cast<char>(kBinaryDateMarker));
    bytes += bigEndianBytes(seconds);
    bytes.push_back(static_cast<char>(kBinaryHeaderSize));  // the offset table: one object
    bytes.append(6, '\0');
    bytes += std::string("\x01\x01", 2);  // offset and reference sizes
    for (std::uint64_t field : {std::uint64_t{1}, std::uint64_t{0}, std::uint64_t{kBinaryHeaderSize + 9}})
        for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((field >> shift) & 0xFF));
    plist_t node = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    return node != nullptr ? node : plist_new_date(0, 0);
}

// What one decode sees beyond the tree it builds.
struct Decoding {
    bool exact = true;
    std::size_t members = 0;  // dictionary members, over every dictionary
};

bool convert(plist_t node, int depth, Value& out, Decoding& decoding);

// The items of an array, in order (libplist's own indexed access is linear per item for
// decoded binary arrays).
std::vector<plist_t> itemsOf(plist_t array) {
    std::vector<plist_t> items;
    plist_array_iter iter = nullptr;
    plist_array_new_iter(array, &iter);
    for (plist_t item = nullptr; iter != nullptr;) {
        plist_array_next_item(array, iter, &item);
        if (item == nullptr) break;
        items.push_back(item);
    }
    std::free(iter);
    return items;
}

bool hasDuplicateKeys(const std::vector<Member>& members) {
    std::vector<std::string_view> keys;
    keys.reserve(members.size());
    for (const auto& member : members) keys.emplace_back(member.key);
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

bool convertDictionary(plist_t node, int depth, Value& out, Decoding& decoding) {
    out.type = Value::Type::dictionary;
    out.dictionary.reserve(plist_dict_get_size(node));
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
        ok = key != nullptr && convert(child, depth + 1, value, decoding);
        if (ok) out.dictionary.emplace_back(key, std::move(value));
        std::free(key);
    }
    std::free(iter);
    // A binary dictionary keeps every key it was given; only one value per key can be written.
    if (hasDuplicateKeys(out.dictionary)) decoding.exact = false;
    decoding.members += out.dictionary.size();
    return ok;
}

bool convertArray(plist_t node, int depth, Value& out, Decoding& decoding) {
    out.type = Value::Type::array;
    const std::vector<plist_t> items = itemsOf(node);
    out.array.reserve(items.size());
    for (plist_t child : items) {
        Value value;
        if (!convert(child, depth + 1, value, decoding)) return false;
        out.array.push_back(std::move(value));
    }
    return true;
}

// libplist 2.2 keeps one 64-bit field for every integer and marks those above INT64_MAX
// only inside the node; its binary writer shows the mark as a 16-byte integer.
constexpr unsigned char kBinarySixteenByteInteger = 0x14;

bool isUnsignedAboveSignedRange(plist_t node) {
    const std::string bytes = binaryForm(node);
    return bytes.size() > kBinaryHeaderSize &&
           static_cast<unsigned char>(bytes[kBinaryHeaderSize]) == kBinarySixteenByteInteger;
}

// An integer node that libplist writes unsigned, made from its XML form.
plist_t unsignedNode(std::uint64_t value) {
    const std::string xml = "<plist version=\"1.0\"><integer>" + std::to_string(value) + "</integer></plist>";
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    return node != nullptr ? node : plist_new_uint(value);
}

// Recurses at most kMaxNesting levels: a tree that nests deeper is refused where it does.
bool convert(plist_t node, int depth, Value& out, Decoding& decoding) {
    if (depth > kMaxNesting) return false;
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: return convertDictionary(node, depth, out, decoding);
        case PLIST_ARRAY: return convertArray(node, depth, out, decoding);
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
            out.isUnsigned = out.integer < 0 && isUnsignedAboveSignedRange(node);
            return true;
        }
        case PLIST_UID: {
            uint64_t v = 0;
            plist_get_uid_val(node, &v);
            out.type = Value::Type::integer;
            out.integer = static_cast<std::int64_t>(v);
            decoding.exact = false;  // written back, it would be an integer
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
        case PLIST_DATE: out.type = Value::Type::date; out.real = dateSeconds(node); return true;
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
        case Value::Type::integer:
            return value.isUnsigned ? unsignedNode(static_cast<std::uint64_t>(value.integer))
                                    : plist_new_uint(static_cast<uint64_t>(value.integer));
        case Value::Type::real: return plist_new_real(value.real);
        case Value::Type::boolean: return plist_new_bool(value.boolean ? 1 : 0);
        case Value::Type::date: return dateNode(value.real);
        case Value::Type::null: break;
    }
    return plist_new_string("");
}

// Room on the stack for libplist's recursive free: a frame per level and some to spare.
constexpr std::size_t kBaseStackBytes = 1024 * 1024;
constexpr std::size_t kStackBytesPerLevel = 256;

// Decodes bytes the guard accepted; what the guard found of them completes `exact`.
std::optional<Document> decode(const std::string& bytes, bool binary, const GuardResult& guard) {
    plist_t root = nullptr;
    const auto length = static_cast<uint32_t>(bytes.size());
    if (binary) {
        plist_from_bin(bytes.data(), length, &root);
    } else {
        plist_from_xml(bytes.data(), length, &root);
    }
    if (root == nullptr) return std::nullopt;
    OwnedNode owned(root);
    Document document;
    Decoding decoding;
    if (!convert(root, 0, document.root, decoding)) return std::nullopt;
    document.format = binary ? Format::binary : Format::xml;
    document.exact = decoding.exact && !guard.readsInexactly && (binary || guard.keyElements == decoding.members);
    return document;
}

bool isDecodableSize(const std::string& bytes) {
    return !bytes.empty() && bytes.size() <= std::numeric_limits<uint32_t>::max();
}

bool isBinary(const std::string& bytes) { return plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size())); }

}  // namespace

const Value* Value::find(const std::string& key) const {
    if (type != Type::dictionary) return nullptr;
    for (const auto& member : dictionary)
        if (member.key == key) return &member.value;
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
Value Value::makeUnsigned(std::uint64_t u) {
    Value v = makeInteger(static_cast<std::int64_t>(u));
    v.isUnsigned = v.integer < 0;
    return v;
}
Value Value::makeBoolean(bool b) { Value v; v.type = Type::boolean; v.boolean = b; return v; }
Value Value::makeArray(std::vector<Value> items) { Value v; v.type = Type::array; v.array = std::move(items); return v; }
Value Value::makeDictionary(std::vector<Member> items) {
    Value v;
    v.type = Type::dictionary;
    v.dictionary = std::move(items);
    return v;
}

std::optional<Value> parse(const std::string& bytes) {
    DecodeBudget budget;
    return parse(bytes, budget);
}

std::optional<Value> parse(const std::string& bytes, DecodeBudget& budget) {
    auto document = parseDocument(bytes, budget);
    if (!document) return std::nullopt;
    return std::move(document->root);
}

std::optional<Document> parseDocument(const std::string& bytes, DecodeBudget& budget) {
    if (!isDecodableSize(bytes)) return std::nullopt;
    const bool binary = isBinary(bytes);
    // The root plus kMaxNesting levels below it, as convert() allows.
    const GuardResult guard = binary ? checkBinary(bytes, kMaxNesting + 1, budget.remaining())
                                     : checkXml(bytes, kMaxNesting + 1, budget.remaining());
    if (guard.verdict == GuardVerdict::overBudget) budget.exhaust();
    if (guard.verdict != GuardVerdict::accepted) return std::nullopt;
    budget.charge(guard.cost);
    // libplist frees its trees recursively, also a half-built one after an XML error, so
    // XML that may nest deeper than the limit (however its markup reads) is decoded on a
    // stack large enough for the deepest tree those bytes can give.
    const std::size_t mostNesting = binary ? 0 : guard.containerOpenings;
    if (mostNesting <= static_cast<std::size_t>(kMaxNesting)) return decode(bytes, binary, guard);
    std::optional<Document> result;
    if (!runOnLargeStack(kBaseStackBytes + mostNesting * kStackBytesPerLevel,
                         [&] { result = decode(bytes, binary, guard); }))
        return std::nullopt;
    return result;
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

namespace {

// Reals and dates to the bit, with every NaN alike.
bool sameReal(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    std::uint64_t bitsA = 0;
    std::uint64_t bitsB = 0;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return bitsA == bitsB;
}

bool identicalScalars(const Value& a, const Value& b) {
    switch (a.type) {
        case Value::Type::string:
        case Value::Type::data: return a.string == b.string;
        case Value::Type::integer: return a.integer == b.integer && a.isUnsigned == b.isUnsigned;
        case Value::Type::real:
        case Value::Type::date: return sameReal(a.real, b.real);
        case Value::Type::boolean: return a.boolean == b.boolean;
        default: return true;
    }
}

}  // namespace

bool identical(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    if (a.type == Value::Type::array) {
        return std::equal(a.array.begin(), a.array.end(), b.array.begin(), b.array.end(),
                          [](const Value& x, const Value& y) { return identical(x, y); });
    }
    if (a.type == Value::Type::dictionary) {
        return std::equal(a.dictionary.begin(), a.dictionary.end(), b.dictionary.begin(), b.dictionary.end(),
                          [](const Member& x, const Member& y) { return x.key == y.key && identical(x.value, y.value); });
    }
    return identicalScalars(a, b);
}

}  // namespace klarvesta::plist
