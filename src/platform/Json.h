#pragma once
// JSON parsing without exceptions; integers stay 64-bit exact.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace klarvesta::json {

using Json = nlohmann::json;

// Which parts of a document a reader keeps. Everything else is read and checked like the rest
// of the document, then dropped at once, so that what a reader does not look at costs nothing.
// Where a selection names members, an object keeps only those members (each kept as its own
// selection says) and an array keeps its elements only when a selection for them is given;
// a value that is neither object nor array is kept as it is.
class Selection {
public:
    // The value as it stands, with everything inside it.
    static Selection whole();
    // Nothing but what later calls name.
    static Selection parts();

    // Of an object: keeps the member `name`, as `selection` says.
    Selection& member(const std::string& name, Selection selection);
    // Of an array: keeps every element, as `selection` says.
    Selection& elements(Selection selection);
    // Of an array: hands each element, read whole, to `take` as soon as it is complete, and
    // keeps none (the array stays empty), so that a long list costs one element at a time.
    // When `take` answers false, reading stops and the document reads as malformed.
    Selection& eachElement(std::function<bool(Json&&)> take);

    // What to keep of the member `name`; null when it is dropped.
    const Selection* memberSelection(const std::string& name) const;
    // What to keep of each element; null when the elements are dropped.
    const Selection* elementSelection() const;
    // Who takes each element instead of the array; null when the array keeps them.
    const std::function<bool(Json&&)>* elementTaker() const { return take_ ? &take_ : nullptr; }

private:
    explicit Selection(bool whole) : whole_(whole) {}

    bool whole_;
    std::map<std::string, Selection> members_;
    std::shared_ptr<Selection> elements_;
    std::function<bool(Json&&)> take_;
};

// nullopt for malformed input (also for invalid UTF-8 inside strings and for a NUL byte
// anywhere in the text) and for a document whose kept parts are past the decoding budget
// (read_limits::kJsonMaxNesting, kJsonBaseCost, kJsonCostPerByte, kJsonMaxCost), which is given
// up as soon as the budget is spent.
std::optional<Json> parse(const std::string& text, const Selection& keep = Selection::whole());

// Parses `text` and requires an object at its root.
std::optional<Json> parseObject(const std::string& text, const Selection& keep = Selection::whole());

// The text under `key` of an object, when it is a string.
std::optional<std::string> stringFor(const Json& object, const std::string& key);

}  // namespace klarvesta::json
