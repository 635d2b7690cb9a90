#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace klarvesta {

// A 128-bit identifier; random ones are version 4.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    static Uuid random();
    // Strict: 36 characters, hex digits in either case, dashes at 8, 13, 18 and 23.
    static std::optional<Uuid> parse(const std::string& text);
    // Upper-case text with dashes, as the platform writes it.
    std::string text() const;

    bool operator==(const Uuid&) const = default;
};

}  // namespace klarvesta
