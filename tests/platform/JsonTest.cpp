/*
 * Tests json::parse on exact 64-bit integers, refused input, tree shape, the nesting limit and the
 * memory that parsing costs. It also tests parsing through a json::Selection that keeps only the
 * members it names. Each parse is measured with AllocationMeter, and its peak growth is held under
 * kMostCostPerByte per input byte plus kMostCostOfAnyDocument. The generators below build
 * multi-megabyte documents in shapes that are costly per byte to hold as a tree. readJsonObject on
 * a file and stringFor on a parsed object are checked last.
 */
#include <gtest/gtest.h>

#include <limits>

#include "AllocationMeter.h"
#include "platform/Json.h"
#include "platform/JsonFile.h"
#include "platform/ReadLimits.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

// What decoding may cost at most for each byte of the document (plus what any document may
// take), measured through operator new.
constexpr std::size_t kMostCostPerByte = 5;
constexpr std::size_t kMostCostOfAnyDocument = 4 * 1024 * 1024;
constexpr std::size_t kOneMiB = 1024 * 1024;
constexpr std::size_t kSixteenMiB = 16 * 1024 * 1024;

// Reserving first means the multi-megabyte inputs below are built without regrowing the string.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// {"a":[[[ ... ]]]}: one level for every two bytes.
std::string nestedArrays(std::size_t bytes) {
    // Six bytes go to the {"a": prefix and the closing brace. For 16 bytes, levels is (16-6)/2 =
    // 5, giving 5+5+6 = 16 bytes. bytes must be at least 6 for the unsigned subtraction to hold.
    const std::size_t levels = (bytes - 6) / 2;
    return "{\"a\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// {"!!!!":{},"!!!\"":{},...}: a map entry and an empty map for every ten bytes, the most
// costly shape per byte that a document within the budget can have.
std::string emptyObjectMembers(std::size_t bytes) {
    std::string out = "{";
    // Members are added until the text reaches bytes, so the result can overshoot by one member
    // plus the closing brace. Each member after the first is ten bytes: a comma, a quoted
    // four-character key, a colon and {}.
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        std::string key;
        // The key writes i in base 90 as four digits, least significant first. Keys are therefore
        // distinct for i below 90^4 = 65,610,000, far more than the roughly 1.7 million members
        // that 16 MiB holds at ten bytes each.
        for (std::size_t rest = i, place = 0; place < 4; ++place, rest /= 90) {
            const char digit = static_cast<char>('#' + rest % 90);
            // Digits start at '#', which lies above the quote. Digits at or past the backslash
            // move up by one, so neither a quote nor a backslash ever appears and the highest
            // digit becomes '}'.
            key += digit < '\\' ? digit : static_cast<char>(digit + 1);  // no escapes
        }
        out += (i ? ",\"" : "\"") + key + "\":{}";
    }
    return out + "}";
}

// A package.json with one dependency for every 24 bytes or so.
std::string packageManifest(std::size_t bytes, std::size_t& dependencies) {
    std::string out = "{\"name\": \"big\", \"dependencies\": {";
    // dependencies counts members as they are added and is handed back through the reference.
    // Callers can then check the exact count and name the last key.
    for (dependencies = 0; out.size() < bytes; ++dependencies)
        out += (dependencies ? ",\"dep-" : "\"dep-") + std::to_string(dependencies) + "\": \"^1.2.3\"";
    return out + "}}";
}

// For cases that need only the text and not the member count.
std::string manifestOfSize(std::size_t bytes) {
    std::size_t dependencies = 0;
    return packageManifest(bytes, dependencies);
}

TEST(Json, IntegersStayExactIn64Bits) {
    // 9007199254740993 is 2^53+1, which a double cannot hold. It shows that integers are not read
    // through floating point, and the unsigned maximum shows values above int64 are kept too.
    auto v = json::parse(R"({"max": 9223372036854775807, "min": -9223372036854775808,
                            "beyondDouble": 9007199254740993, "unsigned": 18446744073709551615})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["max"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ((*v)["min"].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ((*v)["beyondDouble"].get<std::int64_t>(), 9007199254740993LL);
    EXPECT_TRUE((*v)["beyondDouble"].is_number_integer());
    EXPECT_EQ((*v)["unsigned"].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
}

TEST(Json, MalformedInputGivesNothing) {
    // Every text must be refused. The list covers truncated input, trailing text, single quotes,
    // trailing commas, raw bytes, an out-of-range exponent, NaN and NUL bytes inside or after a
    // document. The explicit lengths keep those NUL bytes in the strings.
    for (const std::string& text : {
             std::string(""), std::string("{"), std::string("[1, 2"), std::string("{} trailing"),
             std::string("{'single': 1}"), std::string("[1,]"), std::string("\"\xff\xfe\""),
             std::string("[\"caf\xe9\"]"), std::string("1e400"), std::string("bplist00\x01\x02", 10),
             std::string("{\"a\": NaN}"), std::string("{\"a\": 1}\0trailing", 17), std::string("{}\0", 3),
             std::string("[\"a\0b\"]", 7),
         })
        EXPECT_FALSE(json::parse(text)) << text;
}

TEST(Json, TreesAreBuiltAsTheTextSays) {
    auto v = json::parse(R"({"a": [1, -2, 2.5, "x", true, null, {}, [[]]], "b": {"c": {"d": []}}, "a2": 0})");
    ASSERT_TRUE(v);
    // The expected tree is built directly with Json::parse, and json::parse must produce an equal
    // one.
    EXPECT_EQ(*v, json::Json::parse(R"({"a": [1, -2, 2.5, "x", true, null, {}, [[]]], "b": {"c": {"d": []}},
                                        "a2": 0})"));
    EXPECT_EQ(json::parse(R"({"k": 1, "k": 2})"), json::Json({{"k", 2}})) << "the last of repeated keys wins";
    // A bare string is accepted as the whole document, and the whitespace around it is ignored.
    EXPECT_EQ(json::parse("  \"top\" "), json::Json("top"));
}

TEST(Json, NestingStopsAtItsLimit) {
    const std::size_t limit = read_limits::kJsonMaxNesting;
    // limit opening brackets is the deepest document accepted, and the loop walks limit-1 levels
    // down to the innermost empty array.
    auto deepest = json::parse(std::string(limit, '[') + std::string(limit, ']'));
    ASSERT_TRUE(deepest);
    const json::Json* inner = &*deepest;
    for (std::size_t level = 1; level < limit; ++level) inner = &inner->at(0);
    EXPECT_EQ(*inner, json::Json::array());
    // One level more is refused. So is an object placed at the innermost level, because it adds
    // one more level.
    EXPECT_FALSE(json::parse(std::string(limit + 1, '[') + std::string(limit + 1, ']')));
    EXPECT_FALSE(json::parse(std::string(limit, '[') + "{\"a\":1}" + std::string(limit, ']')));
    // A depth of a million gets the same plain refusal as one level over.
    EXPECT_FALSE(json::parse(std::string(1'000'000, '[') + std::string(1'000'000, ']')));
}

TEST(Json, CostlyShapesCostAtMostASmallMultipleOfTheirSize) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    // Every case is sized near 16 MiB and expects parse to fail, and the memory bound must still
    // hold on the way to that failure.
    const Case cases[] = {
        {"nested arrays", nestedArrays(kSixteenMiB), false},
        {"empty arrays", "[" + repeated("[],", kSixteenMiB / 3) + "[]]", false},
        {"small numbers", "[" + repeated("1,", kSixteenMiB / 2) + "1]", false},
        {"empty objects as members", emptyObjectMembers(kSixteenMiB), false},
        {"many members", manifestOfSize(kSixteenMiB), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The meter starts after the text is built, so only the parse's own allocations are
        // counted.
        testing::AllocationMeter meter;
        EXPECT_EQ(json::parse(c.text).has_value(), c.read);
        EXPECT_LE(meter.peakGrowth(), kMostCostPerByte * c.text.size() + kMostCostOfAnyDocument);
    }
}

TEST(Json, OrdinaryDocumentsOfAMegabyteAreReadWhole) {
    std::size_t dependencies = 0;
    // A manifest of about 1 MiB, tens of thousands of dependencies, must be read whole within the
    // same per-byte bound.
    const std::string manifest = packageManifest(kOneMiB, dependencies);
    testing::AllocationMeter meter;
    auto v = json::parse(manifest);
    ASSERT_TRUE(v);
    EXPECT_LE(meter.peakGrowth(), kMostCostPerByte * manifest.size() + kMostCostOfAnyDocument);
    // The count from packageManifest shows that no member was lost, and the last key shows the end
    // of the document was reached.
    EXPECT_EQ((*v)["dependencies"].size(), dependencies);
    EXPECT_EQ((*v)["dependencies"]["dep-" + std::to_string(dependencies - 1)], "^1.2.3");
}

TEST(Json, ASelectionKeepsOnlyWhatItNames) {
    // parts() keeps only the members or elements named on it, and whole() keeps a value entirely.
    // member returns the selection, so calls chain, and elements applies one selection to every
    // array element.
    json::Selection dependencies = json::Selection::parts();
    dependencies.member("vite", json::Selection::whole());
    json::Selection manifest = json::Selection::parts();
    manifest.member("name", json::Selection::whole()).member("deps", dependencies);
    json::Selection asset = json::Selection::parts();
    asset.member("id", json::Selection::whole());
    json::Selection assets = json::Selection::parts();
    assets.elements(asset);
    json::Selection catalog = json::Selection::parts();
    catalog.member("assets", assets);

    struct Case {
        const json::Selection& keep;
        const char* text;
        const char* kept;  // nullptr: unreadable
    };
    // These cases show what a parts selection does with other types. An object or array it meets
    // is kept but emptied of what it does not name, a scalar is kept as it is, and a repeated key
    // takes its last value before selecting.
    const Case cases[] = {
        {manifest, R"({"name": "x", "other": {"big": [1, 2, 3]}, "deps": {"vite": "^5", "react": "1"}})",
         R"({"name": "x", "deps": {"vite": "^5"}})"},
        {manifest, R"({"name": {"first": [1, {"a": null}]}})", R"({"name": {"first": [1, {"a": null}]}})"},
        {manifest, R"({"deps": ["vite"]})", R"({"deps": []})"},
        {manifest, R"({"deps": "text", "name": 7})", R"({"deps": "text", "name": 7})"},
        {manifest, R"({"deps": {"vite": 1}, "deps": {"react": 2}})", R"({"deps": {}})"},
        {manifest, R"({"other": {"x": [[[1]]]}})", R"({})"},
        {manifest, R"([1, {"name": 2}])", R"([])"},
        {manifest, R"({"other": {"x": [1,]}, "name": "x"})", nullptr},
        {manifest, "{\"other\": \"caf\xe9\"}", nullptr},
        {catalog, R"({"assets": [{"id": "a", "label": "b"}, {"x": 1}, 3, [4]], "id": 1})",
         R"({"assets": [{"id": "a"}, {}, 3, []]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The whole text is still checked, so an error inside a dropped member makes the result
        // empty.
        auto v = json::parse(c.text, c.keep);
        if (c.kept == nullptr) {
            EXPECT_FALSE(v);
            continue;
        }
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, json::Json::parse(c.kept));
    }
}

TEST(Json, WhatASelectionDropsCostsNothing) {
    std::size_t dependencies = 0;
    // The document is 1024 bytes short of 16 MiB, and only name and the last dependency are kept.
    // Peak growth must stay under 1 MiB, far below what the per-byte bound would allow.
    const std::string manifest = packageManifest(kSixteenMiB - 1024, dependencies);
    const std::string last = "dep-" + std::to_string(dependencies - 1);
    json::Selection wanted = json::Selection::parts();
    wanted.member(last, json::Selection::whole());
    json::Selection keep = json::Selection::parts();
    keep.member("name", json::Selection::whole()).member("dependencies", wanted);
    testing::AllocationMeter meter;
    auto v = json::parse(manifest, keep);
    ASSERT_TRUE(v);
    EXPECT_LE(meter.peakGrowth(), kOneMiB);
    EXPECT_EQ(*v, json::Json({{"name", "big"}, {"dependencies", {{last, "^1.2.3"}}}}));
}

TEST(Json, ANestedArrayManifestReadsAsUnreadable) {
    testing::TempDir dir;
    const std::string path = dir / "package.json";
    // The file is one byte below the limit passed to readJsonObject, and its depth far exceeds
    // kJsonMaxNesting.
    testing::writeFile(path, nestedArrays(read_limits::kPackageManifestBytes - 1));
    testing::AllocationMeter meter;
    EXPECT_FALSE(json::readJsonObject(path, read_limits::kPackageManifestBytes));
    // The file is read whole; decoding adds next to nothing.
    EXPECT_LE(meter.peakGrowth(), 2 * read_limits::kPackageManifestBytes);
}

TEST(Json, StringForTakesOnlyTextMembersOfObjects) {
    auto v = json::parse(R"({"path": "/a\/b", "type": 3, "nothing": null, "esc": "caf\u00e9"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json::stringFor(*v, "path"), "/a/b");
    EXPECT_EQ(json::stringFor(*v, "esc"), "caf\xC3\xA9");
    EXPECT_FALSE(json::stringFor(*v, "type"));
    EXPECT_FALSE(json::stringFor(*v, "nothing"));
    EXPECT_FALSE(json::stringFor(*v, "missing"));
    // A value that is not an object gives nothing, even when it holds the key's text as an
    // element.
    EXPECT_FALSE(json::stringFor(json::Json::array({"path"}), "path"));
}

}  // namespace
}  // namespace klarvesta
