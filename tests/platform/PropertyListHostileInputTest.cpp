#include <gtest/gtest.h>

#include "platform/PropertyList.h"
#include "support/WallpaperFixtures.h"

namespace klarvesta {
namespace {

using namespace testing;

TEST(PropertyListHostileInput, RefusesInputThatLibplistWouldDecodeWithoutBound) {
    // Each of these crashes or exhausts memory inside libplist when handed to it unchecked.
    EXPECT_FALSE(plist::parse(sharedReferenceBomb(48)).has_value());
    EXPECT_FALSE(plist::parse(deeplyNestedBinary(300000)).has_value());
    EXPECT_FALSE(plist::parse(selfContainingBinary()).has_value());
    EXPECT_FALSE(plist::parse(sharedDataBomb(1 << 20, 4096)).has_value());  // 4 GB once decoded
    EXPECT_FALSE(plist::parse(zeroInKeyBinary()).has_value());               // an assertion in libplist
    EXPECT_FALSE(plist::parse(deeplyNestedXml(300000)).has_value());
}

TEST(PropertyListHostileInput, AcceptsSharingAndNestingWithinLimits) {
    // A few levels of shared references decode to a small tree.
    auto shared = plist::parse(sharedReferenceBomb(4));
    ASSERT_TRUE(shared.has_value());
    const plist::Value* chain = shared->find("SystemDefault");
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->array.size(), 2u);

    auto sharedData = plist::parse(sharedDataBomb(1000, 10));
    ASSERT_TRUE(sharedData.has_value());
    ASSERT_EQ(sharedData->find("SystemDefault")->array.size(), 10u);
    EXPECT_EQ(sharedData->find("SystemDefault")->array[9].string, std::string(1000, 'd'));

    EXPECT_TRUE(plist::parse(deeplyNestedBinary(100)).has_value());
    EXPECT_TRUE(plist::parse(deeplyNestedXml(100)).has_value());
}

}  // namespace
}  // namespace klarvesta
