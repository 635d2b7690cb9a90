#pragma once
// Property lists (XML or binary) decoded into a small owned tree.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace klarvesta::plist {

struct Value {
    enum class Type { dictionary, array, string, data, integer, real, boolean, date, null };

    Type type = Type::null;
    std::string string;  // text of a string, bytes of data
    std::int64_t integer = 0;
    double real = 0;     // value of a real; seconds since 2001-01-01 for a date
    bool boolean = false;
    std::vector<Value> array;
    std::vector<std::pair<std::string, Value>> dictionary;  // in file order

    bool isDictionary() const { return type == Type::dictionary; }
    bool isArray() const { return type == Type::array; }
    bool isString() const { return type == Type::string; }
    bool isData() const { return type == Type::data; }

    // The value under `key` of a dictionary; nullptr when absent or not a dictionary.
    const Value* find(const std::string& key) const;
    // The text under `key`, when that value is a string.
    std::optional<std::string> stringFor(const std::string& key) const;

    static Value makeString(std::string s);
    static Value makeData(std::string bytes);
    static Value makeInteger(std::int64_t v);
    static Value makeBoolean(bool v);
    static Value makeArray(std::vector<Value> items);
    static Value makeDictionary(std::vector<std::pair<std::string, Value>> items);
};

// Nesting deeper than this is refused as malformed.
inline constexpr int kMaxNesting = 512;

// Decodes XML or binary property-list bytes; nullopt for anything malformed.
std::optional<Value> parse(const std::string& bytes);

enum class Format { xml, binary };
std::string serialize(const Value& value, Format format);

}  // namespace klarvesta::plist
