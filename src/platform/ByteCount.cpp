#include "platform/ByteCount.h"

#include <array>
#include <cmath>
#include <algorithm>

namespace klarvesta::platform {
namespace {

struct Unit {
    const char* name;
    double scale;
    int fractionDigits;
};

constexpr std::array<Unit, 4> kUnits = {{{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}}};

std::string groupThousands(long long whole) {
    std::string digits = std::to_string(whole);
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count && count % 3 == 0 && *it != '-') out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++count;
    }
    return out;
}

std::string formatNumber(double value, int fractionDigits) {
    double factor = std::pow(10.0, fractionDigits);
    double rounded = std::round(value * factor) / factor;
    auto whole = static_cast<long long>(std::floor(rounded));
    auto fraction = static_cast<long long>(std::llround((rounded - static_cast<double>(whole)) * factor));
    std::string text = groupThousands(whole);
    if (fractionDigits > 0 && fraction > 0) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, static_cast<size_t>(fractionDigits) - std::min(digits.size(), static_cast<size_t>(fractionDigits)), '0');
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

}  // namespace

std::string byteCountText(std::int64_t bytes) {
    auto magnitude = static_cast<double>(bytes < 0 ? -bytes : bytes);
    if (magnitude < 1000) {
        std::string text = std::to_string(bytes);
        return text + (magnitude == 1 ? " byte" : " bytes");
    }
    size_t index = 0;
    while (index + 1 < kUnits.size() && magnitude >= kUnits[index + 1].scale) ++index;
    // A value that rounds up to 1,000 of a unit is shown in the next unit.
    double factor = std::pow(10.0, kUnits[index].fractionDigits);
    if (index + 1 < kUnits.size() &&
        std::round(magnitude / kUnits[index].scale * factor) / factor >= 1000) {
        ++index;
    }
    const Unit& unit = kUnits[index];
    std::string text = formatNumber(magnitude / unit.scale, unit.fractionDigits);
    return (bytes < 0 ? "-" : "") + text + " " + unit.name;
}

}  // namespace klarvesta::platform
