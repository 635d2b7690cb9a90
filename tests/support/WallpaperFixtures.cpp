/*
 * Builds wallpaper-store fixtures in two ways. One assembles Value trees through the plist helpers
 * and serializes them, with nested configurations stored as encoded data; the other writes a JSON
 * asset catalog. Below them, hand-laid binary property lists with 4-byte offsets and references
 * give inputs whose decoded size or depth far exceeds their bytes: shared references, wide shared
 * arrays, large shared data, self-reference and a key holding a zero byte. XML texts nest arrays
 * deeply, with or without closing tags, or behind a doctype.
 */
#include "support/WallpaperFixtures.h"

#include <nlohmann/json.hpp>

#include "support/Fixture.h"

namespace klarvesta::testing {

Value dict(std::vector<plist::Member> entries) { return Value::makeDictionary(std::move(entries)); }
Value array(std::vector<Value> items) { return Value::makeArray(std::move(items)); }
Value text(const std::string& s) { return Value::makeString(s); }

// The value is serialized and wrapped as a data object, so a store can carry another encoded
// plist. aerialsConfiguration relies on the default format.
Value encoded(const Value& value, plist::Format format) { return Value::makeData(plist::serialize(value, format)); }

Value aerialsConfiguration(const std::string& assetID) { return encoded(dict({{"assetID", text(assetID)}})); }

Value choice(const std::string& provider, const Value& configuration) {
    // Files is always an empty array; choiceWithoutConfiguration builds the same dictionary
    // without the Configuration key.
    return dict({{"Configuration", configuration}, {"Files", array({})}, {"Provider", text(provider)}});
}

Value choiceWithoutConfiguration(const std::string& provider) {
    return dict({{"Files", array({})}, {"Provider", text(provider)}});
}

Value content(std::vector<Value> choices, const Value& shuffle) {
    return dict({{"Choices", array(std::move(choices))}, {"Shuffle", shuffle}});
}

Value store(const Value& desktopContent, const Value& idleContent) {
    // Desktop and Idle each get their own Content under AllSpacesAndDisplays. SystemDefault holds
    // one image choice whose configuration is an encoded empty dictionary, and Spaces stays empty.
    Value displays = dict({{"Desktop", dict({{"Content", desktopContent}})},
                           {"Idle", dict({{"Content", idleContent}})},
                           {"Type", text("individual")}});
    Value systemDefault =
        dict({{"Desktop", dict({{"Content", content({choice(kImageProvider, encoded(dict({})))})}})}});
    return dict({{"AllSpacesAndDisplays", displays}, {"Spaces", dict({})}, {"SystemDefault", systemDefault}});
}

std::string storeBytes(const Value& root, plist::Format format) { return plist::serialize(root, format); }

void writeCatalog(const std::string& path, const std::vector<std::pair<std::string, std::string>>& assets) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, label] : assets) {
        nlohmann::json asset{{"id", id}, {"shotID", "X"}};
        // Every asset gets shotID "X"; accessibilityLabel is left out when the label is empty.
        if (!label.empty()) asset["accessibilityLabel"] = label;
        list.push_back(asset);
    }
    writeFile(path, nlohmann::json{{"assets", list}, {"version", 1}}.dump());
}

namespace {

void appendBigEndian(std::string& out, std::uint64_t value, int width) {
    // Writes the low `width` bytes, most significant first. For example, 0x0102 at width 4 gives
    // 00 00 01 02, and higher bytes are dropped.
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Lays out objects (each already encoded, references 4 bytes wide) as a binary property
// list whose root is object 0.
std::string binaryPlist(const std::vector<std::string>& objects) {
    // The trailer holds six zero bytes, the offset and reference sizes (both 4), then the object
    // count, root index 0 and table offset, 8 bytes each.
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    std::uint64_t tableOffset = out.size();
    for (auto offset : offsets) appendBigEndian(out, offset, 4);
    out.append(6, '\0');
    out.push_back(4);  // offset size
    out.push_back(4);  // reference size
    appendBigEndian(out, objects.size(), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

std::string reference(std::uint64_t index) {
    std::string out;
    appendBigEndian(out, index, 4);
    return out;
}

// The length is ORed into the marker byte, so only strings shorter than 16 bytes leave the upper
// bits at 0x50.
std::string asciiString(const std::string& s) { return std::string(1, static_cast<char>(0x50 | s.size())) + s; }

// Object 0: {"SystemDefault": object 1}; objects 1..levels: arrays of `width` references
// to the next; then the leaf string and the key.
std::string chainOfArrays(int levels, int width) {
    const auto count = static_cast<std::uint64_t>(levels);
    std::vector<std::string> objects;
    // Indices: 0 is the dictionary, 1..levels are the arrays, levels+1 is "x" and levels+2 is the
    // key. For example, levels 3 gives key 5, and array 3 points at "x", object 4.
    objects.push_back("\xD1" + reference(count + 2) + reference(1));
    for (std::uint64_t k = 1; k <= count; ++k) {
        // The width shares the marker byte as well, so it must stay below 15.
        std::string array(1, static_cast<char>(0xA0 | width));
        for (int i = 0; i < width; ++i) array += reference(k + 1);
        objects.push_back(array);
    }
    objects.push_back(asciiString("x"));
    objects.push_back(asciiString("SystemDefault"));
    return binaryPlist(objects);
}

}  // namespace

// Each level doubles the paths, so 3 levels decode to 8 copies of "x" from 6 objects.
std::string sharedReferenceBomb(int levels) { return chainOfArrays(levels, 2); }
// Width 1 makes a single chain of `levels` arrays nested one inside the next.
std::string deeplyNestedBinary(int levels) { return chainOfArrays(levels, 1); }
std::string sharedDataBomb(std::uint32_t dataBytes, int references) {
    // The array's references all point at one data object, so the decoded size is references ×
    // dataBytes: for example, 1000 references to 1 MB decode to about 1 GB.
    std::string array = "\xAF\x12";  // an array whose count follows as a 4-byte integer
    appendBigEndian(array, static_cast<std::uint64_t>(references), 4);
    for (int i = 0; i < references; ++i) array += reference(2);
    std::string data = "\x4F\x12";
    appendBigEndian(data, dataBytes, 4);
    // The data object's length follows as a 4-byte integer, like the array's count.
    data.append(dataBytes, 'd');
    return binaryPlist({"\xD1" + reference(3) + reference(1), array, data, asciiString("SystemDefault")});
}

std::string sharedWideArrays(std::uint32_t width) {
    auto wideArray = [&](std::uint64_t element) {
        std::string array = "\xAF\x12";  // an array whose count follows as a 4-byte integer
        appendBigEndian(array, width, 4);
        for (std::uint32_t i = 0; i < width; ++i) array += reference(element);
        return array;
    };
    // Array 1 repeats a reference to array 2, which repeats one to "x", so decoding yields width²
    // strings from about 8 × width bytes of references.
    return binaryPlist({"\xD1" + reference(4) + reference(1), wideArray(2), wideArray(3), asciiString("x"),
                        asciiString("SystemDefault")});
}

std::string sharedDataArray(const std::string& data, int references, bool asStore) {
    // Without the store wrapper, the array is the root at 0 and the data is 1. With it, the
    // dictionary is 0, the array 1 and the data 2.
    const std::uint64_t first = asStore ? 1 : 0;  // the array; the data object follows it
    std::string array = "\xAF\x12";
    appendBigEndian(array, static_cast<std::uint64_t>(references), 4);
    for (int i = 0; i < references; ++i) array += reference(first + 1);
    std::string dataObject = "\x4F\x12";
    appendBigEndian(dataObject, data.size(), 4);
    dataObject += data;
    if (!asStore) return binaryPlist({array, dataObject});
    return binaryPlist({"\xD1" + reference(3) + reference(1), array, dataObject, asciiString("SystemDefault")});
}

std::string zeroInKeyBinary() {
    // The key is 3 bytes with a zero byte in the middle; its value is "x".
    return binaryPlist({"\xD1" + reference(1) + reference(2), asciiString(std::string("a\0b", 3)), asciiString("x")});
}

// The root array's only element refers to the root itself.
std::string selfContainingBinary() { return binaryPlist({"\xA1" + reference(0)}); }

namespace {

std::string nestedArraysXml(const std::string& prolog, int levels, bool closed) {
    std::string out = prolog + "<plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i) out += "<array>";
    // With `closed` false, the text ends after the opening tags, with no closing tags and no
    // </plist>.
    if (!closed) return out;
    for (int i = 0; i < levels; ++i) out += "</array>";
    return out + "</plist>\n";
}

}  // namespace

std::string deeplyNestedXml(int levels) {
    return nestedArraysXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", levels, true);
}

std::string deeplyNestedXmlBehindDoctype(int levels, bool closed) {
    // The doctype's quoted strings contain ">" and "<!--", so the prolog ends only at the ">"
    // after them.
    return nestedArraysXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist \">\" \"<!--\">\n", levels,
                           closed);
}

}  // namespace klarvesta::testing
