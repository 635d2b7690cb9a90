#include <gtest/gtest.h>

#include <limits>

#include "platform/ByteCount.h"

namespace klarvesta {
namespace {

struct ByteCase {
    std::int64_t bytes;
    const char* text;
};

// The file-style formatter: decimal steps of 1,000; no fraction for bytes and KB, one digit for
// MB, two for GB and TB; trailing zeros dropped; half up; 1,000 of a unit moves up a unit.
TEST(ByteCount, FileStyleTextTable) {
    const std::vector<ByteCase> cases = {
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1'000, "1 KB"},
        {1'499, "1 KB"},
        {1'500, "2 KB"},
        {2'500, "3 KB"},
        {12'345, "12 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {999'999, "1 MB"},
        {1'000'000, "1 MB"},
        {1'049'999, "1 MB"},
        {1'050'000, "1.1 MB"},
        {1'234'567, "1.2 MB"},
        {1'250'000, "1.3 MB"},
        {999'949'999, "999.9 MB"},
        {999'950'000, "1 GB"},
        {1'000'000'000, "1 GB"},
        {1'005'000'000, "1.01 GB"},
        {1'200'000'000, "1.2 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'995'000'000, "2 GB"},
        {999'994'999'999, "999.99 GB"},
        {999'995'000'000, "1 TB"},
        {2'000'000'000'000, "2 TB"},
        {4'100'000'000'000, "4.1 TB"},
        {999'999'999'999'999, "1,000 TB"},
        {1'000'000'000'000'000, "1,000 TB"},
        {1'234'567'000'000'000'000, "1,234,567 TB"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372.04 TB"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::byteCountText(c.bytes), c.text) << c.bytes;
}

TEST(ByteCount, NegativeCountsMirrorPositiveOnesWithoutOverflow) {
    EXPECT_EQ(platform::byteCountText(-1), "-1 byte");
    EXPECT_EQ(platform::byteCountText(-1'500'000), "-1.5 MB");
    EXPECT_EQ(platform::byteCountText(std::numeric_limits<std::int64_t>::min()), "-9,223,372.04 TB");
}

}  // namespace
}  // namespace klarvesta
