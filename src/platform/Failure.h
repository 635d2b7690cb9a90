#pragma once
// Why something that was tried did not happen, as the text the user is shown. An operation that
// may fail returns std::optional<Failure> (nothing when it succeeded), or Result<T> when it
// makes a value. A check that may refuse returns std::optional<Refusal> (model/Refusal.h).
#include <optional>
#include <string>
#include <utility>

namespace klarvesta {

struct Failure {
    std::string text;

    bool operator==(const Failure&) const = default;
};

// The failure's text; empty when there is none.
inline std::string failureText(const std::optional<Failure>& failure) { return failure ? failure->text : std::string(); }

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Meaningful only when !ok().
    const Failure& failure() const { return failure_; }

private:
    std::optional<T> value_;
    Failure failure_;
};

}  // namespace klarvesta
