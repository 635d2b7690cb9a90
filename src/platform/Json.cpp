#include "platform/Json.h"

#include <vector>

#include "platform/ReadLimits.h"

namespace klarvesta::json {
namespace {

// Builds the tree from the parser's events and stops the parser (by answering false) as soon
// as the document nests deeper or holds more values than its budget allows, so that a
// refused document never costs more than the part of it that fits the budget.
class BudgetedTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit BudgetedTreeBuilder(std::size_t maxValues) : maxValues_(maxValues) {}

    Json takeRoot() { return std::move(root_); }

    bool null() { return place(nullptr) != nullptr; }
    bool boolean(bool value) { return place(value) != nullptr; }
    bool number_integer(number_integer_t value) { return place(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) { return place(value) != nullptr; }
    bool number_float(number_float_t value, const string_t& /*text*/) { return place(value) != nullptr; }
    bool string(string_t& value) { return place(std::move(value)) != nullptr; }
    bool binary(binary_t& value) { return place(Json(std::move(value))) != nullptr; }

    bool start_object(std::size_t /*count*/) { return open(Json::object()); }
    // A repeated key replaces the earlier member's value, as the library's own reader does.
    bool key(string_t& name) {
        member_ = &(*open_.back())[name];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*count*/) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Json::exception& /*error*/) {
        return false;
    }

private:
    // Puts a value where the document is at: the root, the end of the open array, or the
    // member whose key came last. Null once the budget is spent.
    Json* place(Json&& value) {
        if (++values_ > maxValues_) return nullptr;
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        *member_ = std::move(value);
        return member_;
    }

    // Pointers into open containers stay valid: only the innermost one grows.
    bool open(Json&& container) {
        if (open_.size() >= read_limits::kJsonMaxNesting) return false;
        Json* placed = place(std::move(container));
        if (placed == nullptr) return false;
        open_.push_back(placed);
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    const std::size_t maxValues_;
    std::size_t values_ = 0;
    Json root_;
    std::vector<Json*> open_;
    Json* member_ = nullptr;
};

std::size_t valueBudget(std::size_t textBytes) {
    return read_limits::kJsonBaseValues + textBytes / read_limits::kJsonBytesPerValue;
}

}  // namespace

std::optional<Json> parse(const std::string& text) {
    BudgetedTreeBuilder builder(valueBudget(text.size()));
    if (!Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true)) return std::nullopt;
    return builder.takeRoot();
}

std::optional<Json> parseObject(const std::string& text) {
    auto value = parse(text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::optional<std::string> stringFor(const Json& object, const std::string& key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace klarvesta::json
