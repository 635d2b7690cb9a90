#include "services/JsonFields.h"

#include <cmath>
#include <limits>

namespace klarvesta {
namespace {

// 2^63, exactly representable: the signed 64-bit range is [-2^63, 2^63).
constexpr double kInt64Bound = 9223372036854775808.0;

// A number written with a fraction or an exponent ("6.0", "1e2") whose value is a whole
// number within the signed 64-bit range.
std::optional<std::int64_t> wholeNumber(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value || value < -kInt64Bound || value >= kInt64Bound)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<std::int64_t> int64For(const json::Json& object, const std::string& key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_float()) return wholeNumber(it->get<double>());
    if (!it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return it->get<std::int64_t>();
}

}  // namespace klarvesta
