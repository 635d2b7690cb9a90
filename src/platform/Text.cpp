/*
 * UTF-8 text helpers built on ICU: validity checks, NFC normalization, ordering, case mapping,
 * trimming and conversion between UTF-8 and arrays of scalars. Most functions decode through
 * toScalars, which reads each invalid sequence as U+FFFD, and encode through fromScalars. As a
 * result, trimming or natural ordering can turn invalid bytes into valid replacement characters.
 * compare and naturalCompare both normalize to NFC first, so canonically equivalent spellings
 * order alike. Pure-ASCII input skips ICU in nfc and lowercased.
 */
#include "platform/Text.h"

#include <unicode/normalizer2.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "platform/IcuStringsInternal.h"

namespace klarvesta::text {
namespace {

bool isAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Tab and space are always trimmed, as is any other space separator such as U+00A0. Line breaks
// (LF to CR, NEL, U+2028, U+2029) are trimmed only when `includeNewlines` is set.
bool isTrimmedSpace(char32_t c, bool includeNewlines) {
    if (c == U'\t' || c == U' ') return true;
    bool newline = (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
    if (newline) return includeNewlines;
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

std::string trim(const std::string& s, bool includeNewlines) {
    std::u32string scalars = toScalars(s);
    size_t begin = 0, end = scalars.size();
    while (begin < end && isTrimmedSpace(scalars[begin], includeNewlines)) ++begin;
    while (end > begin && isTrimmedSpace(scalars[end - 1], includeNewlines)) --end;
    // The input is returned byte for byte only when nothing was trimmed and it is valid; otherwise
    // it is re-encoded, with U+FFFD in place of each invalid sequence.
    if (begin == 0 && end == scalars.size() && isValidUtf8(s)) return s;
    return fromScalars(scalars.substr(begin, end - begin));
}

bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Decodes UTF-8 one scalar at a time (a negative value for an invalid sequence) until
// `visit` answers false; answers whether every visit answered true.
template <typename Visit>
bool forEachScalar(const std::string& s, Visit visit) {
    int32_t i = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    while (i < length) {
        UChar32 c;
        // U8_NEXT always moves `i` past at least one byte, so the loop ends even on invalid input.
        U8_NEXT(bytes, i, length, c);
        if (!visit(c)) return false;
    }
    return true;
}

}  // namespace

bool isValidUtf8(const std::string& s) {
    return forEachScalar(s, [](UChar32 c) { return c >= 0; });
}

std::string nfc(const std::string& s) {
    if (isAscii(s)) return s;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    // When ICU fails, the text is returned unnormalized rather than dropped.
    if (U_FAILURE(status)) return s;
    icu::UnicodeString result = normalizer->normalize(toUnicode(s), status);
    if (U_FAILURE(status)) return s;
    return toUtf8(result);
}

int compare(const std::string& a, const std::string& b) {
    // UTF-8 byte order is scalar-value order.
    int c = nfc(a).compare(nfc(b));
    if (c == 0 && a != b) {
        // Invalid sequences all read as U+FFFD; texts that differ only there are still
        // different (two distinct byte-string paths must never compare equal). The raw bytes
        // of an invalid text break the tie; a valid text counts as empty here.
        const bool validA = isValidUtf8(a), validB = isValidUtf8(b);
        // A precomposed "é" and its decomposed form are both valid, so c stays 0 and they compare
        // equal. A valid text against an invalid one that reads the same compares as empty against
        // its bytes, so the valid text sorts first.
        if (!validA || !validB) c = (validA ? std::string() : a).compare(validB ? std::string() : b);
    }
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string lowercased(const std::string& s) {
    if (isAscii(s)) {
        std::string out = s;
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString u = toUnicode(s);
    // The root locale applies no language-specific rules, such as the Turkish dotted I.
    u.toLower(icu::Locale::getRoot());
    return toUtf8(u);
}

std::string uppercased(const std::string& s) {
    icu::UnicodeString u = toUnicode(s);
    u.toUpper(icu::Locale::getRoot());
    return toUtf8(u);
}

std::string trimmed(const std::string& s) { return trim(s, true); }
std::string trimmedWhitespace(const std::string& s) { return trim(s, false); }

std::u32string toScalars(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    forEachScalar(s, [&](UChar32 c) {
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
        return true;
    });
    return out;
}

std::string fromScalars(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        uint8_t buffer[4];
        int32_t n = 0;
        UBool error = false;
        U8_APPEND(buffer, n, 4, static_cast<UChar32>(c), error);
        // Values that UTF-8 cannot encode, such as surrogates or anything above U+10FFFF, are
        // dropped silently.
        if (error) continue;
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    }
    return out;
}

bool isLetterMarkOrDigit(char32_t c) {
    auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::string joined(const std::vector<std::string>& texts, const std::string& separator) {
    std::string out;
    // The separator goes only between texts; an empty vector gives "".
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? separator : "") + texts[i];
    return out;
}

int naturalCompare(const std::string& a, const std::string& b) {
    std::u32string x = toScalars(nfc(a)), y = toScalars(nfc(b));
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        // Runs of ASCII digits compare by value without parsing, so length cannot overflow.
        // Leading zeros are skipped, a longer significant run is larger, and runs of equal length
        // compare digit by digit. For example, "file9" against "file10" compares runs of length 1
        // and 2 and gives -1, while "a007" against "a7" gives 0.
        if (isAsciiDigit(x[i]) && isAsciiDigit(y[j])) {
            size_t si = i, sj = j;
            while (si < x.size() && x[si] == U'0') ++si;
            while (sj < y.size() && y[sj] == U'0') ++sj;
            size_t ei = si, ej = sj;
            while (ei < x.size() && isAsciiDigit(x[ei])) ++ei;
            while (ej < y.size() && isAsciiDigit(y[ej])) ++ej;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            for (size_t k = 0; k < ei - si; ++k)
                if (x[si + k] != y[sj + k]) return x[si + k] < y[sj + k] ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // Other scalars compare by code point, with no case folding.
        if (x[i] != y[j]) return x[i] < y[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text is a prefix of the other, the shorter one sorts first.
    if (i < x.size()) return 1;
    if (j < y.size()) return -1;
    return 0;
}

}  // namespace klarvesta::text
