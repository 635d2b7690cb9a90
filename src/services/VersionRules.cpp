/*
 * Parses dotted version texts into one to four signed 64-bit pieces, compares two such texts piece
 * by piece, and parses signed decimal integers. Both parsers share one digit reader. It rejects
 * empty text, any character other than an ASCII digit, and any value above a given limit. The
 * limit is checked before each multiply, so the unsigned arithmetic never wraps.
 */
#include "services/VersionRules.h"

#include <algorithm>
#include <limits>

namespace klarvesta {
namespace {

// Digits only, at least one; the magnitude must not exceed `limit`.
std::optional<std::uint64_t> parseDigits(std::string_view digits, std::uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        auto digit = static_cast<std::uint64_t>(c - '0');
        // Checking against (limit - digit) / 10 means value * 10 + digit never exceeds limit. With
        // limit 9223372036854775807 and value 922337203685477580, digit 7 passes and digit 8
        // fails.
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

constexpr auto kMaxInt64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

}  // namespace

std::optional<std::vector<std::int64_t>> parseVersion(std::string_view text) {
    std::vector<std::int64_t> pieces;
    while (true) {
        std::size_t dot = text.find('.');
        auto piece = parseDigits(text.substr(0, dot), kMaxInt64);
        // An empty piece, as in "1..2", ".5" or "1.", fails parseDigits, and a fifth piece fails
        // the count check.
        if (!piece || pieces.size() == 4) return std::nullopt;
        pieces.push_back(static_cast<std::int64_t>(*piece));
        if (dot == std::string_view::npos) return pieces;
        text.remove_prefix(dot + 1);
    }
}

std::optional<int> compareVersions(std::string_view first, std::string_view second) {
    auto a = parseVersion(first);
    auto b = parseVersion(second);
    if (!a || !b) return std::nullopt;
    std::size_t count = std::max(a->size(), b->size());
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t x = i < a->size() ? (*a)[i] : 0;
        std::int64_t y = i < b->size() ? (*b)[i] : 0;
        // Missing pieces count as 0, so "1.2" equals "1.2.0", while "1.2" against "1.10" returns
        // -1 because 2 < 10.
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

std::optional<std::int64_t> parseSignedDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A negative value may reach one more than INT64_MAX, so "-9223372036854775808" is accepted.
    auto magnitude = parseDigits(text, negative ? kMaxInt64 + 1 : kMaxInt64);
    if (!magnitude) return std::nullopt;
    if (!negative) return static_cast<std::int64_t>(*magnitude);
    // Negating that magnitude as an int64_t would overflow, so the minimum is returned directly.
    if (*magnitude == kMaxInt64 + 1) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(*magnitude);
}

}  // namespace klarvesta
