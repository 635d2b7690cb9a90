#include <gtest/gtest.h>

#include <limits>

#include "platform/Json.h"

namespace klarvesta {
namespace {

TEST(Json, IntegersStayExactIn64Bits) {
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
    for (const std::string& text : {
             std::string(""), std::string("{"), std::string("[1, 2"), std::string("{} trailing"),
             std::string("{'single': 1}"), std::string("[1,]"), std::string("\"\xff\xfe\""),
             std::string("[\"caf\xe9\"]"), std::string("1e400"), std::string("bplist00\x01\x02", 10),
             std::string("{\"a\": NaN}"),
         })
        EXPECT_FALSE(json::parse(text)) << text;
}

TEST(Json, DeepNestingNeitherCrashesNorFails) {
    const std::size_t depth = 1'000'000;
    auto v = json::parse(std::string(depth, '[') + std::string(depth, ']'));
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->is_array());
    EXPECT_FALSE(json::parse(std::string(depth, '[') + std::string(depth - 1, ']')));
}

TEST(Json, StringForTakesOnlyTextMembersOfObjects) {
    auto v = json::parse(R"({"path": "/a\/b", "type": 3, "nothing": null, "esc": "caf\u00e9"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json::stringFor(*v, "path"), "/a/b");
    EXPECT_EQ(json::stringFor(*v, "esc"), "caf\xC3\xA9");
    EXPECT_FALSE(json::stringFor(*v, "type"));
    EXPECT_FALSE(json::stringFor(*v, "nothing"));
    EXPECT_FALSE(json::stringFor(*v, "missing"));
    EXPECT_FALSE(json::stringFor(json::Json::array({"path"}), "path"));
}

}  // namespace
}  // namespace klarvesta
