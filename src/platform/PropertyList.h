#pragma once
// Property lists (XML or binary) decoded into a small owned tree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace klarvesta::plist {

struct Member;

struct Value {
    enum class Type { dictionary, array, string, data, integer, real, boolean, date, null };

    Type type = Type::null;
    std::string string;  // text of a string, bytes of data
    std::int64_t integer = 0;
    // The integer is unsigned and above INT64_MAX: `integer` holds its 64 bits.
    bool isUnsigned = false;
    double real = 0;     // value of a real; seconds since 2001-01-01 for a date
    bool boolean = false;
    std::vector<Value> array;
    std::vector<Member> dictionary;  // in file order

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
    // An integer that keeps every value up to UINT64_MAX.
    static Value makeUnsigned(std::uint64_t v);
    static Value makeBoolean(bool v);
    static Value makeArray(std::vector<Value> items);
    static Value makeDictionary(std::vector<Member> items);
};

// One key and its value in a dictionary.
struct Member {
    Member(std::string k, Value v) : key(std::move(k)), value(std::move(v)) {}

    std::string key;
    Value value;
};

// Nesting deeper than this is refused as malformed.
inline constexpr int kMaxNesting = 512;

// What decoding one file may cost at most, in bytes of the decoded tree.
inline constexpr std::size_t kDefaultDecodeBudget = std::size_t{128} * 1024 * 1024;

// What decoding may still cost, counted in bytes of the decoded trees (libplist's nodes and
// ours, with the texts and data they hold; a binary object referenced several times counts
// at every reference). Several decodes may share one budget so that their sum is bounded.
class DecodeBudget {
public:
    explicit DecodeBudget(std::size_t bytes = kDefaultDecodeBudget) : remaining_(bytes) {}

    std::size_t remaining() const { return remaining_; }
    // True once a decode was refused because it would have cost more than what remained.
    bool isExhausted() const { return exhausted_; }

    // Takes `cost` (at most what remains) off the budget.
    void charge(std::size_t cost) { remaining_ -= cost < remaining_ ? cost : remaining_; }
    void exhaust() { exhausted_ = true; }

private:
    std::size_t remaining_;
    bool exhausted_ = false;
};

enum class Format { xml, binary };

// Decoded property-list bytes with what the tree cannot show of them.
struct Document {
    Value root;
    Format format = Format::xml;
    // False when the tree holds less than the bytes said, so that writing it back would
    // change more than was asked: a key given twice in one dictionary (one of them is lost),
    // or a value libplist reads other than it is written (an ASCII text with a zero
    // character, an integer wider than 64 bits, a set, a lone UTF-16 surrogate, a keyed
    // archiver's identifier).
    bool exact = true;
};

// Decodes XML or binary property-list bytes; nullopt for anything malformed, nested deeper
// than kMaxNesting or costing more than kDefaultDecodeBudget once decoded.
std::optional<Value> parse(const std::string& bytes);
// The same within `budget`, which is charged with the cost of the decoded tree. A decode
// that would cost more than remains gives nullopt and marks the budget exhausted.
std::optional<Value> parse(const std::string& bytes, DecodeBudget& budget);
// The same, with the format of the bytes and whether the tree holds all they said.
std::optional<Document> parseDocument(const std::string& bytes, DecodeBudget& budget);

// Texts are written up to their first zero character (libplist takes them as C strings), and
// dates outside the years 1 to 9999 as the nearest date within them; everything else is
// written as it is.
std::string serialize(const Value& value, Format format);

// Whether two trees are the same to the bit: the same types, texts, data, integers (with
// their signedness), reals and dates (any two NaNs are the same), in the same order.
bool identical(const Value& a, const Value& b);

}  // namespace klarvesta::plist
