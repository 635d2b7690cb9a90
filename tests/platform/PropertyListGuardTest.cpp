/*
 * Checks the guard that screens property-list bytes before libplist sees them. plist::parse must
 * refuse bombs of shared references or data, cycles, zero characters in keys and runaway nesting,
 * yet still decode the same shapes at small sizes. isSafeBinary and isSafeXml are also called
 * directly with explicit limits to pin where each cuts off, that XML comments and unclosed tags do
 * not count, and that a binary trailer with impossible sizes or offsets is refused.
 */
#include <gtest/gtest.h>

#include "platform/PropertyList.h"
#include "platform/PropertyListGuard.h"
#include "support/WallpaperFixtures.h"

namespace klarvesta {
namespace {

using namespace testing;

TEST(PropertyListGuard, RefusesInputThatLibplistWouldDecodeWithoutBound) {
    // Each of these crashes or exhausts memory inside libplist when handed to it unchecked.
    EXPECT_FALSE(plist::parse(sharedReferenceBomb(48)).has_value());
    EXPECT_FALSE(plist::parse(deeplyNestedBinary(300000)).has_value());
    EXPECT_FALSE(plist::parse(selfContainingBinary()).has_value());
    EXPECT_FALSE(plist::parse(sharedDataBomb(1 << 20, 4096)).has_value());  // 4 GB once decoded
    EXPECT_FALSE(plist::parse(zeroInKeyBinary()).has_value());               // an assertion in libplist
    EXPECT_FALSE(plist::parse(deeplyNestedXml(300000)).has_value());
}

TEST(PropertyListGuard, AcceptsSharingAndNestingWithinLimits) {
    // A few levels of shared references decode to a small tree.
    auto shared = plist::parse(sharedReferenceBomb(4));
    ASSERT_TRUE(shared.has_value());
    const plist::Value* chain = shared->find("SystemDefault");
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->array.size(), 2u);

    // Ten references to one 1000-byte value expand to only 10,000 bytes, so this passes.
    auto sharedData = plist::parse(sharedDataBomb(1000, 10));
    ASSERT_TRUE(sharedData.has_value());
    ASSERT_EQ(sharedData->find("SystemDefault")->array.size(), 10u);
    EXPECT_EQ(sharedData->find("SystemDefault")->array[9].string, std::string(1000, 'd'));

    EXPECT_TRUE(plist::parse(deeplyNestedBinary(100)).has_value());
    EXPECT_TRUE(plist::parse(deeplyNestedXml(100)).has_value());
    // A 40-level binary chain passes a limit of 41 and fails one of 39; the XML check is pinned
    // exactly, 40 levels passing a limit of 40 and 41 failing it.
    EXPECT_TRUE(plist::isSafeBinary(deeplyNestedBinary(40), 41, 1000));
    EXPECT_FALSE(plist::isSafeBinary(deeplyNestedBinary(40), 39, 1000));
    EXPECT_TRUE(plist::isSafeXml(deeplyNestedXml(40), 40));
    EXPECT_FALSE(plist::isSafeXml(deeplyNestedXml(41), 40));
}

TEST(PropertyListGuard, XmlMarkupOutsideElementsDoesNotCount) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><!-- <array><array><array> --><dict><key>a</key><array/>"
        "<key>b</key><array><string>x</string></array></dict></plist>\n";
    // Only the dict and its inner array nest, a depth of two, so the three array tags inside the
    // comment add nothing.
    EXPECT_TRUE(plist::isSafeXml(xml, 2));
    EXPECT_FALSE(plist::isSafeXml(xml, 1));
    auto value = plist::parse(xml);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->find("b")->array.size(), 1u);
}

TEST(PropertyListGuard, XmlCheckTakesLinearTime) {
    // Many unterminated tags: every byte is looked at a bounded number of times.
    std::string tags;
    // Six million bytes of tags that never close are not counted as two million levels, so even a
    // limit of 512 holds.
    for (int i = 0; i < 2'000'000; ++i) tags += "<a ";
    EXPECT_TRUE(plist::isSafeXml(tags, 512));
    EXPECT_FALSE(plist::parse(tags).has_value());
    EXPECT_TRUE(plist::isSafeXml("<array>", 1));
    EXPECT_TRUE(plist::isSafeXml(">", 1));
}

TEST(PropertyListGuard, MalformedObjectTablesAreRefused) {
    std::string valid = deeplyNestedBinary(3);
    ASSERT_TRUE(plist::isSafeBinary(valid, 10, 100));
    struct Case {
        const char* what;
        std::size_t position;  // counted from the end
        char value;
    };
    // Trailer: 6 unused, offset size, reference size, object count, root, table offset.
    for (Case c : {Case{"offset size 0", 26, 0}, Case{"reference size 9", 25, 9}, Case{"root past the objects", 9, 99},
                   Case{"table offset past the end", 1, 0x7F}}) {
        SCOPED_TRACE(c.what);
        std::string bytes = valid;
        // The trailer is 32 bytes: offset size sits 26 from the end, reference size 25, the root's
        // lowest byte 9 and the table offset's lowest byte 1, so a root of 99 lies past the three
        // objects.
        bytes[bytes.size() - c.position] = c.value;
        EXPECT_FALSE(plist::isSafeBinary(bytes, 10, 100));
    }
    // Twenty bytes cannot even hold the 32-byte trailer.
    EXPECT_FALSE(plist::isSafeBinary(valid.substr(0, 20), 10, 100));
}

}  // namespace
}  // namespace klarvesta
