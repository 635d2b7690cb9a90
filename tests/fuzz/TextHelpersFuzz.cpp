// The Unicode text helpers and the UUID parser on arbitrary bytes: the input is split at
// its first zero byte into two texts that are also compared with each other.
#include "FuzzFiles.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

using namespace klarvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string input = fuzz::inputText(data, size);
    std::size_t split = input.find('\0');
    std::string first = input.substr(0, split);
    std::string second = split == std::string::npos ? std::string() : input.substr(split + 1);
    text::isValidUtf8(input);
    text::nfc(first);
    text::compare(first, second);
    text::naturalCompare(first, second);
    text::lowercased(first);
    text::uppercased(first);
    text::trimmed(first);
    text::trimmedWhitespace(second);
    text::fromScalars(text::toScalars(input));
    text::joined({first, second}, ", ");
    Uuid::parse(first);
    return 0;
}
