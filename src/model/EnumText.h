#pragma once
// Raw-value texts of the enumerations: rawValue(e), fromRawValue<E>(text), allCases<E>().
// Each enumeration specialises EnumCases with its cases in declaration order.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace klarvesta {

template <typename E>
struct EnumCases;  // static constexpr std::array<std::pair<E, const char*>, N> list;

template <typename E>
std::string rawValue(E value) {
    for (const auto& [c, name] : EnumCases<E>::list)
        if (c == value) return name;
    return {};
}

// Exactly the raw values, case-sensitive; anything else gives nothing.
template <typename E>
std::optional<E> fromRawValue(std::string_view text) {
    for (const auto& [c, name] : EnumCases<E>::list)
        if (text == name) return c;
    return std::nullopt;
}

template <typename E>
std::vector<E> allCases() {
    std::vector<E> out;
    for (const auto& entry : EnumCases<E>::list) out.push_back(entry.first);
    return out;
}

}  // namespace klarvesta
