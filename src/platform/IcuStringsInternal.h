#pragma once
// Conversions between UTF-8 text and ICU's strings, for the platform's ICU-backed helpers.
#include <unicode/unistr.h>

#include <string>

namespace klarvesta::text {

// The text as ICU's UTF-16 string; invalid UTF-8 sequences become U+FFFD.
icu::UnicodeString toUnicode(const std::string& s);
std::string toUtf8(const icu::UnicodeString& u);

}  // namespace klarvesta::text
