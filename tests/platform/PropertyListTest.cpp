/*
 * Exercises plist::parse, serialize, parseDocument and identical on hand-built and round-tripped
 * lists. A small binary writer builds raw object tables so tests can place exact markers, shared
 * or cyclic references and bad keys; sample() and expectSample() pin every value kind through both
 * formats. Other tests cover date clamping, noise, truncation and corruption, nesting limits, the
 * full 64-bit integer range, the exact flag of parseDocument and which differences identical
 * reports.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <chrono>
#include <cstdint>
#include <limits>
#include <random>

#include "platform/PropertyList.h"

namespace klarvesta {
namespace {

using plist::Value;

// A binary property list from raw objects; references and offsets are 4 bytes wide.
std::string binaryPlist(const std::vector<std::string>& objects, std::uint32_t top = 0) {
    // Writes the low `width` bytes of v, most significant first; anything above them is dropped.
    auto bigEndian = [](std::uint64_t v, int width) {
        std::string out;
        for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    // Objects follow the eight-byte header in order, and each start is recorded for the offset
    // table.
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    const std::size_t table = out.size();
    for (auto o : offsets) out += bigEndian(o, 4);
    // Trailer: six unused bytes, offset and reference sizes of 4, then object count, root index
    // and table offset as 8-byte big-endian numbers. For the single object "\xA0" the object sits
    // at 8, the table at 9, and the whole list is 9 + 4 + 32 = 45 bytes.
    out += std::string(6, '\0') + '\x04' + '\x04';
    out += bigEndian(objects.size(), 8) + bigEndian(top, 8) + bigEndian(table, 8);
    return out;
}

// Four bytes, most significant first, to match the reference size of 4 written in the trailer;
// ref(1) is three zero bytes then 1.
std::string ref(std::uint32_t object) {
    return {static_cast<char>(object >> 24), static_cast<char>(object >> 16), static_cast<char>(object >> 8),
            static_cast<char>(object)};
}

// Object i is an array holding object i + 1, `depth` levels deep, ending in an empty array.
std::string nestedArrays(std::uint32_t depth) {
    std::vector<std::string> objects;
    // For depth 3, objects 0 and 1 each hold the next and object 2 is the empty array; object 0 is
    // the root.
    for (std::uint32_t i = 0; i + 1 < depth; ++i) objects.push_back("\xA1" + ref(i + 1));
    objects.emplace_back("\xA0");
    return binaryPlist(objects);
}

// Holds one of each value kind, including a signed value beyond 32 bits, bytes with a zero and a
// high byte, empty containers and a date 86400 seconds after the reference date.
Value sample() {
    Value date;
    date.type = Value::Type::date;
    date.real = 86400;
    return Value::makeDictionary({
        {"CFBundleIdentifier", Value::makeString("com.vendor.synth")},
        {"Name", Value::makeString("Caf\xC3\xA9")},
        {"Count", Value::makeInteger(-42)},
        {"Big", Value::makeInteger(4'000'000'000'000)},
        {"Flag", Value::makeBoolean(true)},
        {"Blob", Value::makeData(std::string("\0\x01\xff", 3))},
        {"When", date},
        {"List", Value::makeArray({Value::makeString("a"), Value::makeArray({}), Value::makeDictionary({})})},
    });
}

void expectSample(const Value& v) {
    ASSERT_TRUE(v.isDictionary());
    EXPECT_EQ(v.stringFor("CFBundleIdentifier"), "com.vendor.synth");
    EXPECT_EQ(v.stringFor("Name"), "Caf\xC3\xA9");
    ASSERT_TRUE(v.find("Count"));
    EXPECT_EQ(v.find("Count")->integer, -42);
    EXPECT_EQ(v.find("Big")->integer, 4'000'000'000'000);
    EXPECT_TRUE(v.find("Flag")->boolean);
    EXPECT_EQ(v.find("Blob")->type, Value::Type::data);
    EXPECT_EQ(v.find("Blob")->string, std::string("\0\x01\xff", 3));
    EXPECT_EQ(v.find("When")->type, Value::Type::date);
    EXPECT_DOUBLE_EQ(v.find("When")->real, 86400);
    const Value* list = v.find("List");
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->array.size(), 3u);
    EXPECT_TRUE(list->array[1].isArray());
    EXPECT_TRUE(list->array[2].isDictionary());
    EXPECT_FALSE(v.stringFor("Count"));  // present, but not a string
    EXPECT_FALSE(v.find("Missing"));
}

TEST(PropertyList, XmlAndBinaryRoundTripEveryValueKind) {
    // Each format is serialized and parsed back on its own; the label shows which one failed.
    for (auto format : {plist::Format::xml, plist::Format::binary}) {
        auto parsed = plist::parse(plist::serialize(sample(), format));
        ASSERT_TRUE(parsed) << (format == plist::Format::xml ? "xml" : "binary");
        expectSample(*parsed);
    }
}

TEST(PropertyList, ReadsAHandWrittenXmlFile) {
    // Mixes a comment holding a closing tag, an escaped ampersand, self-closing dicts and a date
    // one minute past the reference.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- a comment with </dict> inside -->
<plist version="1.0"><dict>
  <key>CFBundleShortVersionString</key><string>1.2 &amp; more</string>
  <key>AudioComponents</key><array><dict/><dict/></array>
  <key>Date</key><date>2001-01-01T00:01:00Z</date>
</dict></plist>)";
    auto v = plist::parse(xml);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->stringFor("CFBundleShortVersionString"), "1.2 & more");
    EXPECT_EQ(v->find("AudioComponents")->array.size(), 2u);
    EXPECT_DOUBLE_EQ(v->find("Date")->real, 60);  // seconds since 2001-01-01
    EXPECT_EQ(v->dictionary.front().key, "CFBundleShortVersionString");  // file order kept
}

Value dateValue(double seconds) {
    Value date;
    date.type = Value::Type::date;
    date.real = seconds;
    return date;
}

// The date of {"d": date} after writing it in `format` and reading it back.
double writtenAndReadBack(double seconds, plist::Format format) {
    auto back = plist::parse(plist::serialize(Value::makeDictionary({{"d", dateValue(seconds)}}), format));
    if (!back || back->find("d") == nullptr || back->find("d")->type != Value::Type::date) return -1;
    return back->find("d")->real;
}

TEST(PropertyList, DatesOutsideThirtyTwoBitSecondsKeepTheirValue) {
    // 2100-01-01 and 1900-01-01 lie outside what 32-bit seconds since 2001 can hold.
    const auto xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><date>2100-01-01T00:00:00Z</date><date>1900-01-01T00:00:00Z</date></array></plist>)";
    auto v = plist::parse(xml);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->array.size(), 2u);
    // 2001 to 2100 is 99 years with 24 leap days, 36,159 days of 86,400 seconds; 1900 lies 36,890
    // days back, 2000 being a leap year and 1900 not.
    EXPECT_DOUBLE_EQ(v->array[0].real, 3124137600.0);
    EXPECT_DOUBLE_EQ(v->array[1].real, -3187296000.0);
    std::string written = plist::serialize(*v, plist::Format::xml);
    EXPECT_NE(written.find("2100-01-01T00:00:00Z"), std::string::npos) << written;
    EXPECT_NE(written.find("1900-01-01T00:00:00Z"), std::string::npos) << written;

    struct Case {
        double seconds;
        double expected;  // as read back
    };
    // Binary keeps fractions, so 0.25 returns as 0.25 but as 0 through XML; seconds too large or
    // too small are clamped to the last or first date a file can hold, and NaN becomes 0.
    const Case cases[] = {
        {3124137600.0, 3124137600.0},
        {-3187296000.0, -3187296000.0},
        {0.25, 0.25},
        {9.3e18, 252423993599.0},     // 2^63 seconds and more: the last date a file can hold
        {-1e300, -63113904000.0},     // the first one
        {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(writtenAndReadBack(c.seconds, plist::Format::binary), c.expected) << c.seconds;
        // XML holds whole seconds.
        EXPECT_DOUBLE_EQ(writtenAndReadBack(c.seconds, plist::Format::xml), std::floor(c.expected)) << c.seconds;
    }
}

TEST(PropertyList, BytesThatAreNotAPropertyListGiveNothing) {
    // Fixed seeds make the noise the same on every run; each sample is 1 to 400 bytes, also tried
    // behind the binary header.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        std::string noise(1 + random() % 400, '\0');
        for (auto& c : noise) c = static_cast<char>(random());
        EXPECT_FALSE(plist::parse(noise));
        EXPECT_FALSE(plist::parse("bplist00" + noise));
    }
    // Includes an empty string, a bare binary header, an unclosed XML list and a lone declaration.
    for (const char* text : {"", "hello", "{\"json\": true}", "<html><body>", "<plist><dict><key>a</key>",
                             "bplist00", "<?xml version=\"1.0\"?>"})
        EXPECT_FALSE(plist::parse(text)) << text;
}

TEST(PropertyList, TruncatedBinaryGivesNothingAtEveryLength) {
    const std::string whole = plist::serialize(sample(), plist::Format::binary);
    ASSERT_TRUE(plist::parse(whole));
    // Every proper prefix, from one byte up to one short of the whole, is refused.
    for (std::size_t length = 1; length < whole.size(); ++length)
        EXPECT_FALSE(plist::parse(whole.substr(0, length))) << length;
}

TEST(PropertyList, CorruptedBinaryNeverCrashes) {
    const std::string whole = plist::serialize(sample(), plist::Format::binary);
    std::mt19937 random(11);
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = whole;
        // Three random bytes past the eight-byte header change per try; every parse must return,
        // and at least one of 3000 tries must be refused.
        for (int k = 0; k < 3; ++k) bytes[8 + random() % (bytes.size() - 8)] = static_cast<char>(random());
        parsed += plist::parse(bytes).has_value() ? 1 : 0;
    }
    EXPECT_LT(parsed, 3000);  // most corruptions are refused; none may crash
}

TEST(PropertyList, NestingIsLimited) {
    auto xmlArrays = [](int depth) {
        std::string s = "<plist>";
        for (int i = 0; i < depth; ++i) s += "<array>";
        for (int i = 0; i < depth; ++i) s += "</array>";
        return s + "</plist>";
    };
    // kMaxNesting + 1 arrays pass and one more is refused, in XML as in binary.
    EXPECT_TRUE(plist::parse(xmlArrays(plist::kMaxNesting + 1)));
    EXPECT_FALSE(plist::parse(xmlArrays(plist::kMaxNesting + 2)));
    EXPECT_FALSE(plist::parse(xmlArrays(1'000'000)));  // would exhaust the stack inside the parser
    EXPECT_TRUE(plist::parse(nestedArrays(plist::kMaxNesting + 1)));
    EXPECT_FALSE(plist::parse(nestedArrays(plist::kMaxNesting + 2)));
    EXPECT_FALSE(plist::parse(nestedArrays(300'000)));
}

TEST(PropertyList, XmlNestingCannotHideBehindCommentsOrQuotedValues) {
    // Closing tags inside a comment or an attribute value must not offset the million openings
    // that follow.
    std::string closers;
    for (int i = 0; i < 2000; ++i) closers += "</array>";
    std::string deep;  // deep enough to exhaust the parser's stack if it got through
    for (int i = 0; i < 1'000'000; ++i) deep += "<array>";
    EXPECT_FALSE(plist::parse("<plist><!-- " + closers + " -->" + deep + "</plist>"));
    EXPECT_FALSE(plist::parse("<plist version=\"" + closers + "\">" + deep + "</plist>"));
}

TEST(PropertyList, SharedAndCyclicBinaryReferencesAreRefused) {
    // Object i is an array holding object i + 1 twice: 40 objects that expand to 2^40 nodes.
    std::vector<std::string> doubling;
    // Each of 39 arrays holds the next object twice, so a small file expands to 2^40 nodes;
    // refusal within two seconds rules out walking that expansion.
    for (std::uint32_t i = 0; i + 1 < 40; ++i) doubling.push_back("\xA2" + ref(i + 1) + ref(i + 1));
    doubling.emplace_back("\xA0");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(plist::parse(binaryPlist(doubling)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    EXPECT_FALSE(plist::parse(binaryPlist({"\xA1" + ref(0)})));                  // holds itself
    EXPECT_FALSE(plist::parse(binaryPlist({"\xA1" + ref(1), "\xA1" + ref(0)})));  // two-object cycle
    EXPECT_FALSE(plist::parse(binaryPlist({"\xA1" + ref(5)})));                   // reference past the end

    // A string shared by several entries is ordinary and still decodes.
    auto shared = plist::parse(binaryPlist({"\xA3" + ref(1) + ref(1) + ref(1), "\x51x"}));
    // Three references to one string decode to three copies.
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->array.size(), 3u);
    EXPECT_EQ(shared->array[2].string, "x");
}

TEST(PropertyList, DictionaryKeysWithANulCharacterAreRefused) {
    // {"a\0b": "x"}: the parser library aborts the process on such a key.
    const std::string asciiKey("\x53" "a\0b", 4);
    EXPECT_FALSE(plist::parse(binaryPlist({"\xD1" + ref(1) + ref(2), asciiKey, "\x51x"})));
    const std::string utf16Key("\x62\x00\x61\x00\x00", 5);
    EXPECT_FALSE(plist::parse(binaryPlist({"\xD1" + ref(1) + ref(2), utf16Key, "\x51x"})));
    EXPECT_FALSE(plist::parse(binaryPlist({"\xD1" + ref(1) + ref(2), "\x10\x07", "\x51x"})));  // integer key

    const std::string utf16Plain("\x62\x00\x61\x01\x00", 5);  // "a" + U+0100
    auto ok = plist::parse(binaryPlist({"\xD1" + ref(1) + ref(2), utf16Plain, "\x51x"}));
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->dictionary.size(), 1u);
    // U+0100 comes out as its two-byte UTF-8 form.
    EXPECT_EQ(ok->dictionary[0].key, "a\xC4\x80");
    EXPECT_EQ(ok->dictionary[0].value.string, "x");
}

TEST(PropertyList, IntegersKeepTheWholeSignedAndUnsignedRange) {
    // 2^63 and the top unsigned value fit only as unsigned, and -1 shares its bits with the
    // latter, so isUnsigned must survive each round trip.
    const Value cases[] = {
        Value::makeInteger(0),
        Value::makeInteger(-1),
        Value::makeInteger(std::numeric_limits<std::int64_t>::min()),
        Value::makeInteger(std::numeric_limits<std::int64_t>::max()),
        Value::makeUnsigned(std::uint64_t{1} << 63),
        Value::makeUnsigned(std::numeric_limits<std::uint64_t>::max()),
    };
    for (auto format : {plist::Format::xml, plist::Format::binary}) {
        for (const Value& value : cases) {
            SCOPED_TRACE(std::to_string(value.integer) + (value.isUnsigned ? " unsigned" : ""));
            auto back = plist::parse(plist::serialize(Value::makeArray({value}), format));
            ASSERT_TRUE(back && back->array.size() == 1);
            EXPECT_TRUE(plist::identical(back->array[0], value));
            EXPECT_EQ(back->array[0].integer, value.integer);
            EXPECT_EQ(back->array[0].isUnsigned, value.isUnsigned);
        }
    }
    // The decimal top unsigned value must read back as unsigned and serialize to the same digits.
    auto written = plist::parse(R"(<plist version="1.0"><array><integer>18446744073709551615</integer></array></plist>)");
    ASSERT_TRUE(written);
    EXPECT_TRUE(plist::identical(written->array.at(0), Value::makeUnsigned(std::numeric_limits<std::uint64_t>::max())));
    const std::string xml = plist::serialize(*written, plist::Format::xml);
    EXPECT_NE(xml.find("<integer>18446744073709551615</integer>"), std::string::npos) << xml;
}

// A binary dictionary {"a": object 2} whose value is built from `objects` (object 2 onwards).
std::string binaryDictionaryOf(std::vector<std::string> objects) {
    // Object 0 is the dictionary and object 1 its key "a", so the caller's first object is index 2
    // and its own references count from there, as ref(3) below.
    objects.insert(objects.begin(), {"\xD1" + ref(1) + ref(2), "\x51" "a"});
    return binaryPlist(objects);
}

TEST(PropertyList, DocumentsTellWhenTheirTreeHoldsLessThanTheBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        bool exact;
    };
    const std::string nulText("\x53" "a\0b", 4);
    const std::string utf16WithNul("\x62\x00\xE9\x00\x00", 5);  // "é" U+0000
    // A 16-byte integer whose upper eight bytes end in a one needs more than 64 bits; in the next
    // line the upper half is zero and the lower all ones, the largest unsigned 64-bit value.
    const std::string wideInteger = "\x14" + std::string(7, '\0') + '\x01' + std::string(8, '\xFF');
    const std::string unsignedInteger = "\x14" + std::string(8, '\0') + std::string(8, '\xFF');
    // exact is false for duplicate keys at any depth, a key outside a dictionary, a zero in ASCII
    // text or an XML key, a lone surrogate, an integer past 64 bits, a set and an archiver
    // identifier; spaced or escaped keys, keys in comments or CDATA and UTF-16 text with a zero
    // stay exact.
    const Case cases[] = {
        {"binary sample", plist::serialize(sample(), plist::Format::binary), true},
        {"xml sample", plist::serialize(sample(), plist::Format::xml), true},
        {"binary key twice, one level down",
         binaryDictionaryOf({"\xD2" + ref(3) + ref(3) + ref(4) + ref(5), "\x51k", "\x10\x01", "\x10\x02"}), false},
        {"binary key twice at the root",
         binaryPlist({"\xD2" + ref(1) + ref(1) + ref(2) + ref(2), "\x51k", "\x10\x01"}), false},
        {"xml key twice, two levels down",
         R"(<plist version="1.0"><dict><key>a</key><array><dict><key>k</key><true/><key>k</key><false/></dict></array></dict></plist>)",
         false},
        {"xml key in an array", R"(<plist version="1.0"><array><key>k</key></array></plist>)", false},
        {"xml keys spelled out in full", R"(<plist version="1.0"><dict><key >k</key><string>&lt;key&gt;</string></dict></plist>)",
         true},
        {"xml key in a comment and a CDATA section",
         R"(<plist version="1.0"><!-- <key>old</key> --><dict><key>k</key><string><![CDATA[<key>]]></string></dict></plist>)",
         true},
        {"ascii text with a zero character", binaryDictionaryOf({nulText}), false},
        {"xml key with a zero byte", std::string("<plist version=\"1.0\"><dict><key>a\0b</key><true/></dict></plist>", 63),
         false},
        {"utf-16 text with a zero character", binaryDictionaryOf({utf16WithNul}), true},
        {"utf-16 text with a lone surrogate", binaryDictionaryOf({std::string("\x61\xD8\x00", 3)}), false},
        {"integer past 64 bits", binaryDictionaryOf({wideInteger}), false},
        {"16-byte integer within 64 bits", binaryDictionaryOf({unsignedInteger}), true},
        {"set", binaryDictionaryOf({"\xC1" + ref(3), "\x51x"}), false},
        {"keyed archiver identifier", binaryDictionaryOf({"\x80\x05"}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plist::DecodeBudget budget;
        auto document = plist::parseDocument(c.bytes, budget);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->exact, c.exact);
        // Format is judged by the "bplist" prefix.
        EXPECT_EQ(document->format, c.bytes.starts_with("bplist") ? plist::Format::binary : plist::Format::xml);
    }
    // One default budget serves both parses below.
    plist::DecodeBudget budget;
    auto withNul = plist::parseDocument(binaryDictionaryOf({utf16WithNul}), budget);
    ASSERT_TRUE(withNul);
    // The zero character stays in the text after é, three UTF-8 bytes in all.
    EXPECT_EQ(withNul->root.stringFor("a"), std::string("\xC3\xA9\0", 3));
    auto wide = plist::parseDocument(binaryDictionaryOf({unsignedInteger}), budget);
    ASSERT_TRUE(wide && wide->root.find("a"));
    EXPECT_TRUE(plist::identical(*wide->root.find("a"), Value::makeUnsigned(std::numeric_limits<std::uint64_t>::max())));
}

TEST(PropertyList, IdenticalTellsApartWhatAWriteMustKeep) {
    auto real = [](double r) {
        Value v;
        v.type = Value::Type::real;
        v.real = r;
        return v;
    };
    struct Case {
        const char* name;
        Value a;
        Value b;
        bool same;
    };
    // Zeros of opposite sign differ while NaNs of any sign or payload match; type, key order and
    // member count all matter.
    const Case cases[] = {
        {"same sample", sample(), sample(), true},
        {"text cut at a zero character", Value::makeString(std::string("a\0b", 3)), Value::makeString("a"), false},
        {"signed and unsigned with the same bits", Value::makeInteger(-1),
         Value::makeUnsigned(std::numeric_limits<std::uint64_t>::max()), false},
        {"zero and negative zero", real(0.0), real(-0.0), false},
        {"two NaNs", real(std::nan("")), real(-std::nan("1")), true},
        {"real and date of the same seconds", real(60), dateValue(60), false},
        {"text and data of the same bytes", Value::makeString("x"), Value::makeData("x"), false},
        {"keys in another order",
         Value::makeDictionary({{"a", Value::makeBoolean(true)}, {"b", Value::makeBoolean(true)}}),
         Value::makeDictionary({{"b", Value::makeBoolean(true)}, {"a", Value::makeBoolean(true)}}), false},
        {"a member more", Value::makeDictionary({{"a", Value::makeArray({})}}),
         Value::makeDictionary({{"a", Value::makeArray({})}, {"a", Value::makeArray({})}}), false},
        {"nested difference", Value::makeArray({Value::makeArray({Value::makeInteger(1)})}),
         Value::makeArray({Value::makeArray({Value::makeInteger(2)})}), false},
    };
    // Each pair is checked both ways, so identical must be symmetric.
    for (const auto& c : cases) {
        EXPECT_EQ(plist::identical(c.a, c.b), c.same) << c.name;
        EXPECT_EQ(plist::identical(c.b, c.a), c.same) << c.name;
    }
}

}  // namespace
}  // namespace klarvesta
