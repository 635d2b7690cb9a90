/*
 * Checks that random identifiers carry the version-4 and variant bits and never repeat over 2,000
 * draws, that text is upper-case hex with dashes and parses back to the same bytes, and that parse
 * rejects any change of length, dash position, digits or framing.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Uuid.h"

namespace klarvesta {
namespace {

TEST(Uuid, RandomIdentifiersAreVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        Uuid id = Uuid::random();
        // The high nibble of byte 6 holds the version, so it must be 4; the mask 0xC0 keeps the
        // top two bits of byte 8, which must read 10, giving 0x80.
        EXPECT_EQ(id.bytes[6] >> 4, 4);
        EXPECT_EQ(id.bytes[8] & 0xC0, 0x80);
        seen.insert(id.text());
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(Uuid, TextIsUpperCaseWithDashesAndParsesBack) {
    auto id = Uuid::parse("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->bytes[0], 0x0F);
    EXPECT_EQ(id->bytes[15], 0xF0);
    EXPECT_EQ(id->text(), "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0");
    EXPECT_EQ(Uuid::parse(id->text()), id);
    Uuid random = Uuid::random();
    EXPECT_EQ(Uuid::parse(random.text()), random);
}

TEST(Uuid, ParseIsStrict) {
    for (const char* bad : {
             "",
             "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F",    // 35 characters
             "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F00",  // 37
             "0F1E2D3C4B5A-4968-8776-A5B4C3D2E1F0-",   // dash moved
             "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1G0",   // not hex
             "{F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F}",
             " F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0",
             "+F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0",
             "0F1E2D3C_4B5A_4968_8776_A5B4C3D2E1F0",
         })
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
}

}  // namespace
}  // namespace klarvesta
