#include "support/HostilePropertyLists.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace klarvesta::testing {
namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kTrailerBytes = 32;

void appendBigEndian(std::string& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// "bplist00", the objects, an offset table of `count` entries of `offsetSize` bytes (entry
// i is `offsetOf(i)`) and the trailer (references of `referenceSize` bytes, root 0).
std::string assemble(const std::string& objects, std::size_t count, std::size_t offsetSize,
                     const std::function<std::uint64_t(std::size_t)>& offsetOf, std::size_t referenceSize = 1) {
    std::string out = "bplist00" + objects;
    const std::uint64_t tableOffset = out.size();
    out.reserve(out.size() + count * offsetSize + kTrailerBytes);
    for (std::size_t i = 0; i < count; ++i) appendBigEndian(out, offsetOf(i), offsetSize);
    out.append(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(referenceSize));
    appendBigEndian(out, count, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

// How many table entries of `offsetSize` bytes fit in `bytes` next to `objects` bytes.
std::size_t entriesThatFit(std::size_t bytes, std::size_t objects, std::size_t offsetSize) {
    return (bytes - kHeaderBytes - objects - kTrailerBytes) / offsetSize;
}

// An ASCII text of fewer than 256 characters; from 15 on, its length follows as an integer.
std::string asciiText(const std::string& text) {
    if (text.size() < 15) return static_cast<char>(0x50 | text.size()) + text;
    return std::string("\x5F\x10") + static_cast<char>(text.size()) + text;
}

}  // namespace

std::string manyOffsetsToOneEmptyDictionary(std::size_t bytes) {
    const std::string emptyDictionary = "\xD0";
    return assemble(emptyDictionary, entriesThatFit(bytes, 1, 1), 1, [](std::size_t) { return kHeaderBytes; });
}

std::string manyUnreachableObjects(std::size_t bytes) {
    constexpr std::size_t kOffsetSize = 3;
    const std::size_t count = entriesThatFit(bytes, 0, kOffsetSize + 1);
    std::string objects = "\xD0";                  // object 0, the root
    objects.append(count - 1, '\x09');             // "true", once per further object
    return assemble(objects, count, kOffsetSize, [](std::size_t i) { return kHeaderBytes + i; });
}

std::string informationListWithPaddedTable(std::size_t bytes, const std::string& identifier,
                                           const std::string& name) {
    // Object 0 the dictionary, 1 and 2 its keys, 3 and 4 its values.
    const std::vector<std::string> objects = {std::string("\xD2\x01\x02\x03\x04", 5), asciiText("CFBundleIdentifier"),
                                              asciiText("CFBundleName"), asciiText(identifier), asciiText(name)};
    std::vector<std::uint64_t> offsets;
    std::string body;
    for (const auto& object : objects) {
        offsets.push_back(kHeaderBytes + body.size());
        body += object;
    }
    return assemble(body, entriesThatFit(bytes, body.size(), 1), 1, [&](std::size_t i) {
        return i < offsets.size() ? offsets[i] : kHeaderBytes;
    });
}

std::string manyOffsetsToOneLongText(std::size_t bytes) {
    const std::size_t length = bytes / 2;
    std::string text = "\x5F\x12";  // an ASCII text whose length follows in four bytes
    appendBigEndian(text, length, 4);
    text.append(length, 't');
    return assemble(text, entriesThatFit(bytes, text.size(), 1), 1, [](std::size_t) { return kHeaderBytes; });
}

std::string dataAndDistinctDictionaries(std::size_t dataBytes, std::size_t dictionaries) {
    constexpr std::size_t kWidth = 4;  // of offsets and references
    const std::size_t count = 2 + dictionaries;
    // Object 0 the array of objects 1 to count - 1; object 1 the data; then the dictionaries.
    std::string objects = "\xAF\x13";
    appendBigEndian(objects, count - 1, 8);
    for (std::size_t i = 1; i < count; ++i) appendBigEndian(objects, i, kWidth);
    const std::uint64_t dataAt = kHeaderBytes + objects.size();
    objects += "\x4F\x13";
    appendBigEndian(objects, dataBytes, 8);
    objects.append(dataBytes, 'd');
    const std::uint64_t dictionariesAt = kHeaderBytes + objects.size();
    objects.append(dictionaries, '\xD0');
    return assemble(objects, count, kWidth, [&](std::size_t i) {
        return i == 0 ? kHeaderBytes : i == 1 ? dataAt : dictionariesAt + (i - 2);
    }, kWidth);
}

}  // namespace klarvesta::testing
