/*
 * Makes random version-4 identifiers and converts them to and from dashed hex text. Each thread
 * draws from its own engine, and parse() and text() use the same dash spots, so text() output
 * parses back to equal bytes.
 */
#include "platform/Uuid.h"

#include <random>

namespace klarvesta {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDashPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

// A per-thread engine seeded with 256 bits from the system source (a single 32-bit seed
// would allow only 2^32 distinct identifier sequences).
std::mt19937_64 seededEngine() {
    std::random_device source;
    std::seed_seq seed{source(), source(), source(), source(), source(), source(), source(), source()};
    return std::mt19937_64(seed);
}

}  // namespace

Uuid Uuid::random() {
    thread_local std::mt19937_64 engine = seededEngine();
    Uuid id;
    for (size_t i = 0; i < 16; i += 8) {
        std::uint64_t word = engine();
        // Low byte first: bytes 0-7 come from the first draw, 8-15 from the second.
        for (size_t j = 0; j < 8; ++j) id.bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    // Keeps the low nibble and sets the version to 4, e.g. 0xB7 becomes 0x47.
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    // Sets the two top bits to 10 (the standard variant), e.g. 0xFF becomes 0xBF.
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

std::optional<Uuid> Uuid::parse(const std::string& text) {
    // The fixed length keeps text[i + 1] in range: the last pair starts at 34, and 32 digits fill
    // the 16 bytes exactly.
    if (text.size() != 36) return std::nullopt;
    Uuid id;
    size_t byte = 0;
    for (size_t i = 0; i < 36;) {
        if (isDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        int high = hexValue(text[i]), low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isDashPosition(i + 1)) return std::nullopt;
        id.bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return id;
}

std::string Uuid::text() const {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace klarvesta
