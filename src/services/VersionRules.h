#pragma once
// Dotted version texts ("1.2.10") and signed decimal build numbers.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace klarvesta {

// 1 to 4 pieces separated by ".", each made of ASCII digits only and fitting a signed 64-bit
// integer (leading zeros allowed); nullopt for anything else.
std::optional<std::vector<std::int64_t>> parseVersion(std::string_view text);

// +1, 0 or -1 comparing piece by piece, a missing piece counting as 0; nullopt when either
// text does not parse.
std::optional<int> compareVersions(std::string_view first, std::string_view second);

// An optional "+" or "-" followed by ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> parseSignedDecimal(std::string_view text);

}  // namespace klarvesta
