/*
 * Builds binary property lists by hand: binaryPropertyList places raw objects after the "bplist00"
 * header and appends a one-byte offset table and the trailer, and sharedListLevels uses it to
 * chain three lists that each repeat one reference 73 times.
 */
#include "support/SettingsFixtures.h"

#include <cstdint>
#include <vector>

namespace klarvesta::testing {
namespace {

constexpr unsigned char kWidth = 73;
const std::string kPath = "/Users/someone/Projects/client-site-2024";  // 40 characters

// A text or array marker whose length follows as a one-byte integer.
std::string markerWithLength(unsigned char kind, std::size_t length) {
    // The length is cast to one byte, so it must stay below 256; kWidth and the 40-character path
    // both fit.
    return {static_cast<char>(kind | 0x0F), '\x10', static_cast<char>(length)};
}

}  // namespace

std::string binaryPropertyList(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const std::size_t tableOffset = out.size();
    // Each offset takes one byte. For example, a single 2-byte object starts at 8 and the table at
    // 10, so the whole list is 8 + 2 + 1 + 32 = 43 bytes.
    for (auto offset : offsets) out.push_back(static_cast<char>(offset));
    out.append(6, '\0');
    out.push_back(1);  // offset size
    out.push_back(1);  // reference size
    // The trailer ends with three 8-byte big-endian numbers: the object count, root index 0 and
    // the table's offset.
    for (std::uint64_t value : {std::uint64_t{objects.size()}, std::uint64_t{0}, std::uint64_t{tableOffset}})
        for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
    return out;
}

std::string sharedListLevels(const std::string& key) {
    auto list = [](char element) { return markerWithLength(0xA0, kWidth) + std::string(kWidth, element); };
    return binaryPropertyList({
        std::string{'\xD1', '\x01', '\x03'},      // {object 1: object 3}
        markerWithLength(0x50, key.size()) + key,  // the key
        markerWithLength(0x50, kPath.size()) + kPath,
        list('\x04'),  // A
        list('\x05'),  // B
        list('\x02'),  // C
    });
}

}  // namespace klarvesta::testing
