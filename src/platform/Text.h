#pragma once
// Unicode text operations (ICU). Texts are UTF-8 byte strings; invalid sequences are
// treated as U+FFFD where a Unicode view is needed and never cause an error.
#include <string>
#include <vector>

namespace klarvesta::text {

bool isValidUtf8(const std::string& s);

// Canonical composition (NFC).
std::string nfc(const std::string& s);

// Order and equality by Unicode scalar values after NFC (byte order for ASCII).
int compare(const std::string& a, const std::string& b);
inline bool less(const std::string& a, const std::string& b) { return compare(a, b) < 0; }
inline bool equal(const std::string& a, const std::string& b) { return compare(a, b) == 0; }

// Full Unicode case mappings of the root locale (independent of the user's locale).
std::string lowercased(const std::string& s);
std::string uppercased(const std::string& s);

// Removes white space and line breaks at both ends.
std::string trimmed(const std::string& s);
// Removes white space (spaces and tabs, no line breaks) at both ends.
std::string trimmedWhitespace(const std::string& s);

// Scalar views.
std::u32string toScalars(const std::string& s);
std::string fromScalars(const std::u32string& s);
// Letters, marks and numbers (general categories L, M and N).
bool isLetterMarkOrDigit(char32_t c);

// The texts with `separator` between them.
std::string joined(const std::vector<std::string>& texts, const std::string& separator);

// Comparison in which runs of ASCII digits compare by numeric value ("9" < "10").
int naturalCompare(const std::string& a, const std::string& b);

}  // namespace klarvesta::text
