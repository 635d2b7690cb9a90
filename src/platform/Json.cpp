#include "platform/Json.h"

#include <vector>

#include "platform/ReadLimits.h"

namespace klarvesta::json {

Selection Selection::whole() { return Selection(true); }

Selection Selection::parts() { return Selection(false); }

Selection& Selection::member(const std::string& name, Selection selection) {
    members_.insert_or_assign(name, std::move(selection));
    return *this;
}

Selection& Selection::elements(Selection selection) {
    elements_ = std::make_shared<Selection>(std::move(selection));
    return *this;
}

const Selection* Selection::memberSelection(const std::string& name) const {
    if (whole_) return this;
    auto found = members_.find(name);
    return found == members_.end() ? nullptr : &found->second;
}

Selection& Selection::eachElement(std::function<bool(Json&&)> take) {
    elements(whole());
    take_ = std::move(take);
    return *this;
}

const Selection* Selection::elementSelection() const { return whole_ ? this : elements_.get(); }

namespace {

// What the tree costs in memory, counted as the allocator hands it out (a block of n bytes
// takes n rounded up to 16, plus 16, and never less than 32): a value in an array takes three
// slots while the array grows (the old and the new buffer live together for a moment); a
// member takes its map node; objects and arrays take their own block, strings theirs and, when
// longer than the in-place buffer, one more for the text. Every value also takes two slots when
// the tree is freed, since the library's destructor moves the values it frees into a growing
// list of its own instead of recursing.
constexpr std::size_t kArrayElementCost = 3 * sizeof(Json);
constexpr std::size_t kMemberNodeCost = 96;
constexpr std::size_t kContainerCost = 64;
constexpr std::size_t kStringCost = 48;
constexpr std::size_t kTeardownCost = 2 * sizeof(Json);
constexpr std::size_t kInPlaceTextBytes = 15;

std::size_t blockCost(std::size_t bytes) {
    const std::size_t rounded = (bytes + 8 + 15) / 16 * 16;
    return rounded < 32 ? 32 : rounded;
}

std::size_t textCost(const std::string& text) {
    return text.size() > kInPlaceTextBytes ? blockCost(text.size() + 1) : 0;
}

std::size_t ownCost(const Json& value) {
    if (value.is_object() || value.is_array() || value.is_binary()) return kTeardownCost + kContainerCost;
    if (value.is_string()) return kTeardownCost + kStringCost + textCost(value.get_ref<const std::string&>());
    return kTeardownCost;
}

// Builds the kept parts of the tree from the parser's events and stops the parser (by
// answering false) as soon as the document nests deeper, or its kept parts cost more, than its
// budget allows, so that a refused document never costs more than the part of it that fits.
class BudgetedTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    BudgetedTreeBuilder(const Selection& keep, std::size_t budget) : keep_(keep), budget_(budget) {}

    Json takeRoot() { return std::move(root_); }

    bool null() { return place(nullptr); }
    bool boolean(bool value) { return place(value); }
    bool number_integer(number_integer_t value) { return place(value); }
    bool number_unsigned(number_unsigned_t value) { return place(value); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return place(value); }
    bool string(string_t& value) { return place(std::move(value)); }
    bool binary(binary_t& value) { return place(Json(std::move(value))); }

    bool start_object(std::size_t /*count*/) { return open(Json::object()); }
    // A repeated key replaces the earlier member's value, as the library's own reader does.
    bool key(string_t& name) {
        Frame& object = open_.back();
        next_ = object.keep == nullptr ? nullptr : object.keep->memberSelection(name);
        if (next_ == nullptr) return true;
        auto [member, added] = object.container->get_ref<Json::object_t&>().emplace(name, nullptr);
        member_ = &member->second;
        return !added || spend(kMemberNodeCost + textCost(name));
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*count*/) { return open(Json::array()); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Json::exception& /*error*/) {
        return false;
    }

private:
    // An open array or object: where its kept values go (null while it is dropped) and what of
    // them is kept.
    struct Frame {
        Json* container;
        const Selection* keep;
        std::size_t spentBeforeElement = 0;  // for an array whose elements are handed on
    };

    // The open array whose elements are handed on as they complete, or null.
    const std::function<bool(Json&&)>* takerOfOpenArray() const {
        if (open_.empty() || open_.back().keep == nullptr || !open_.back().container->is_array()) return nullptr;
        return open_.back().keep->elementTaker();
    }

    // Hands the element just completed in the open array on, and takes back what it cost.
    bool handOnLastElement() {
        const auto* take = takerOfOpenArray();
        if (take == nullptr) return true;
        Frame& array = open_.back();
        Json element = std::move(array.container->back());
        array.container->get_ref<Json::array_t&>().pop_back();
        spent_ = array.spentBeforeElement;
        return (*take)(std::move(element));
    }

    bool spend(std::size_t cost) {
        if (cost > budget_ - spent_) return false;
        spent_ += cost;
        return true;
    }

    // What is kept of the value the parser has come to; null when it is dropped.
    const Selection* selectionHere() const {
        if (open_.empty()) return &keep_;
        const Frame& container = open_.back();
        if (container.keep == nullptr) return nullptr;
        return container.container->is_array() ? container.keep->elementSelection() : next_;
    }

    // Puts a value where the document is at: the root, the end of the open array, or the
    // member whose key came last. Null when the value is dropped or the budget is spent.
    Json* store(Json&& value, bool& withinBudget) {
        withinBudget = true;
        if (selectionHere() == nullptr) return nullptr;
        if (open_.empty()) {
            withinBudget = spend(ownCost(value));
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back().container;
        if (container.is_array()) {
            open_.back().spentBeforeElement = spent_;
            withinBudget = spend(kArrayElementCost + ownCost(value));
            if (!withinBudget) return nullptr;
            container.push_back(std::move(value));
            return &container.back();
        }
        withinBudget = spend(ownCost(value));
        *member_ = std::move(value);
        return member_;
    }

    bool place(Json&& value) {
        bool withinBudget = true;
        const bool stored = store(std::move(value), withinBudget) != nullptr;
        return withinBudget && (!stored || handOnLastElement());
    }

    // Pointers into open containers stay valid: only the innermost one grows.
    bool open(Json&& container) {
        if (open_.size() >= read_limits::kJsonMaxNesting) return false;
        const Selection* keep = selectionHere();
        bool withinBudget = true;
        Json* placed = store(std::move(container), withinBudget);
        if (!withinBudget) return false;
        open_.push_back(Frame{placed, placed == nullptr ? nullptr : keep});
        return true;
    }

    bool close() {
        const bool kept = open_.back().container != nullptr;
        open_.pop_back();
        return !kept || handOnLastElement();
    }

    const Selection& keep_;
    const std::size_t budget_;
    std::size_t spent_ = 0;
    Json root_;
    std::vector<Frame> open_;
    const Selection* next_ = nullptr;
    Json* member_ = nullptr;
};

std::size_t costBudget(std::size_t textBytes) {
    const std::size_t budget = read_limits::kJsonBaseCost + textBytes * read_limits::kJsonCostPerByte;
    return budget < read_limits::kJsonMaxCost ? budget : read_limits::kJsonMaxCost;
}

}  // namespace

std::optional<Json> parse(const std::string& text, const Selection& keep) {
    // The library's reader takes a NUL byte outside a string as the end of the input, which
    // would read the text before it as the whole document.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    BudgetedTreeBuilder builder(keep, costBudget(text.size()));
    if (!Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true)) return std::nullopt;
    return builder.takeRoot();
}

std::optional<Json> parseObject(const std::string& text, const Selection& keep) {
    auto value = parse(text, keep);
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
