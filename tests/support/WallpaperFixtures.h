#pragma once
// Wallpaper selection stores and aerial catalogs shaped like the ones the system writes:
// a root with "AllSpacesAndDisplays", "Spaces" and "SystemDefault"; choices with a
// "Provider" and a "Configuration" that holds an encoded property list.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/PropertyList.h"

namespace klarvesta::testing {

using plist::Value;

inline constexpr const char* kAerialsProvider = "com.apple.wallpaper.choice.aerials";
inline constexpr const char* kImageProvider = "com.apple.wallpaper.choice.image";
inline constexpr const char* kScreenSaverProvider = "com.apple.wallpaper.choice.screen-saver";

Value dict(std::vector<plist::Member> entries);
Value array(std::vector<Value> items);
Value text(const std::string& s);

// Bytes of `value` encoded as a property list, held as a data value.
Value encoded(const Value& value, plist::Format format = plist::Format::binary);

// The configuration of an aerials choice: {"assetID": id} encoded as a binary property list.
Value aerialsConfiguration(const std::string& assetID);

// One choice: {"Provider": provider, "Configuration": configuration, "Files": []}.
Value choice(const std::string& provider, const Value& configuration);
Value choiceWithoutConfiguration(const std::string& provider);

// The content of a desktop or idle setting: {"Choices": choices, "Shuffle": shuffle}.
Value content(std::vector<Value> choices, const Value& shuffle = text("$null"));

// A whole store whose "AllSpacesAndDisplays" desktop and idle settings hold the given
// contents, with "SystemDefault" and an empty "Spaces".
Value store(const Value& desktopContent, const Value& idleContent);

// The bytes of a store in the given format.
std::string storeBytes(const Value& root, plist::Format format = plist::Format::binary);

// Writes an aerial catalog ({"assets": [{"id": ..., "accessibilityLabel": ...}, ...]}).
// An empty label leaves "accessibilityLabel" out.
void writeCatalog(const std::string& path, const std::vector<std::pair<std::string, std::string>>& assets);

// Hand-made binary property lists that libplist would decode with unbounded cost.
// A root dictionary {"SystemDefault": chain}; each of `levels` arrays holds two
// references to the next one, so the decoded tree has 2^levels leaves.
std::string sharedReferenceBomb(int levels);
// A root dictionary {"SystemDefault": chain} of `levels` arrays, each holding the next.
std::string deeplyNestedBinary(int levels);
// {"SystemDefault": array} whose array holds `references` references to one data object
// of `dataBytes` bytes.
std::string sharedDataBomb(std::uint32_t dataBytes, int references);
// {"SystemDefault": outer}: `outer` holds `width` references to one array that holds `width`
// references to one text, so the decoded tree has width * width leaves.
std::string sharedWideArrays(std::uint32_t width);
// An array of `references` references to one data object holding `data`; as the value of
// {"SystemDefault": ...} when `asStore` is true.
std::string sharedDataArray(const std::string& data, int references, bool asStore);
// {"a<zero>b": "x"}: a dictionary key holding a zero character.
std::string zeroInKeyBinary();
// An array whose only element is the array itself.
std::string selfContainingBinary();
// XML with `levels` nested arrays.
std::string deeplyNestedXml(int levels);
// The same behind a declaration whose quoted ">" and "<!--" make a simple reading of the
// markup see one unfinished comment; with `closed` false the arrays are never closed.
std::string deeplyNestedXmlBehindDoctype(int levels, bool closed = true);

}  // namespace klarvesta::testing
