#include "platform/ByteCount.h"

#include <array>
#include <string>

namespace klarvesta::platform {
namespace {

struct Unit {
    const char* name;
    std::uint64_t scale;      // bytes per unit
    int fractionDigits;
    std::uint64_t step;       // bytes per last shown digit: scale / 10^fractionDigits
};

constexpr std::array<Unit, 4> kUnits = {{{"KB", 1'000, 0, 1'000},
                                         {"MB", 1'000'000, 1, 100'000},
                                         {"GB", 1'000'000'000, 2, 10'000'000},
                                         {"TB", 1'000'000'000'000, 2, 10'000'000'000}}};

std::uint64_t powerOfTen(int exponent) {
    std::uint64_t value = 1;
    while (exponent-- > 0) value *= 10;
    return value;
}

// `magnitude` in steps of the unit's last digit, rounded half up (exact integer arithmetic).
std::uint64_t roundedSteps(std::uint64_t magnitude, const Unit& unit) {
    return magnitude / unit.step + (magnitude % unit.step >= unit.step / 2 ? 1 : 0);
}

std::string groupThousands(std::uint64_t whole) {
    std::string digits = std::to_string(whole);
    for (auto i = static_cast<long>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

// "1.5" from 15 steps of a one-digit unit; trailing zeros of the fraction are dropped.
std::string decimalText(std::uint64_t steps, int fractionDigits) {
    const std::uint64_t perWhole = powerOfTen(fractionDigits);
    std::string text = groupThousands(steps / perWhole);
    if (fractionDigits == 0) return text;
    std::string fraction = std::to_string(steps % perWhole);
    fraction.insert(0, static_cast<size_t>(fractionDigits) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction.empty() ? text : text + "." + fraction;
}

}  // namespace

std::string byteCountText(std::int64_t bytes) {
    const std::uint64_t magnitude =
        bytes < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    const std::string sign = bytes < 0 ? "-" : "";
    if (magnitude < 1000) return sign + std::to_string(magnitude) + (magnitude == 1 ? " byte" : " bytes");
    size_t index = 0;
    while (index + 1 < kUnits.size() && magnitude >= kUnits[index + 1].scale) ++index;
    // A value that rounds up to 1,000 of a unit is shown in the next unit.
    std::uint64_t steps = roundedSteps(magnitude, kUnits[index]);
    if (index + 1 < kUnits.size() && steps >= 1000 * powerOfTen(kUnits[index].fractionDigits)) {
        ++index;
        steps = roundedSteps(magnitude, kUnits[index]);
    }
    return sign + decimalText(steps, kUnits[index].fractionDigits) + " " + kUnits[index].name;
}

}  // namespace klarvesta::platform
