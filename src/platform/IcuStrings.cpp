/*
 * Converts between UTF-8 std::string and ICU UnicodeString; toUnicode hands over the bytes with
 * their length, so embedded NUL bytes are kept.
 */
#include "platform/IcuStringsInternal.h"

namespace klarvesta::text {

icu::UnicodeString toUnicode(const std::string& s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

std::string toUtf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace klarvesta::text
