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

TEST(PropertyListHostileInput, NestingHiddenFromASimpleReadingOfTheMarkupIsStillRefused) {
    // libplist reads the declaration's quoted texts as such, so all of these arrays are real;
    // freeing 180,000 levels recursively overflows the stack.
    EXPECT_FALSE(plist::parse(deeplyNestedXmlBehindDoctype(180000)).has_value());
    EXPECT_FALSE(plist::parse(deeplyNestedXmlBehindDoctype(180000, false)).has_value());
    EXPECT_FALSE(plist::parse(deeplyNestedXmlBehindDoctype(plist::kMaxNesting + 2)).has_value());
    // Within the limit the same declaration changes nothing.
    auto allowed = plist::parse(deeplyNestedXmlBehindDoctype(plist::kMaxNesting + 1));
    ASSERT_TRUE(allowed.has_value());
    EXPECT_TRUE(allowed->isArray());
}

TEST(PropertyListHostileInput, SharedReferencesCountAtEveryUseAgainstTheBudget) {
    // 8 KB of references that decode to 16 million nodes.
    EXPECT_FALSE(plist::parse(sharedWideArrays(4000)).has_value());
    // 10,000 nodes are well within it.
    auto small = plist::parse(sharedWideArrays(100));
    ASSERT_TRUE(small.has_value());
    ASSERT_EQ(small->find("SystemDefault")->array.size(), 100u);
    EXPECT_EQ(small->find("SystemDefault")->array[99].array.size(), 100u);
}

TEST(PropertyListHostileInput, ABudgetIsSharedByTheDecodesThatUseIt) {
    const std::string bytes = sharedWideArrays(100);
    plist::DecodeBudget probe;
    ASSERT_TRUE(plist::parse(bytes, probe).has_value());
    const std::size_t cost = plist::kDefaultDecodeBudget - probe.remaining();
    ASSERT_GT(cost, 100u * 100u);  // every shared reference counted

    plist::DecodeBudget budget(cost + cost / 2);
    EXPECT_TRUE(plist::parse(bytes, budget).has_value());
    EXPECT_FALSE(budget.isExhausted());
    EXPECT_FALSE(plist::parse("not a property list", budget).has_value());
    EXPECT_FALSE(budget.isExhausted());  // malformed bytes are not a matter of budget
    EXPECT_FALSE(plist::parse(bytes, budget).has_value());
    EXPECT_TRUE(budget.isExhausted());
}

}  // namespace
}  // namespace klarvesta
