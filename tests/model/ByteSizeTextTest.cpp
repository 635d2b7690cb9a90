/*
 * Checks formatByteCount. Zero and every negative count, down to the int64 minimum, print "0 B".
 * Positive counts use decimal units with a singular "byte" for 1, so 12,345 gives "12 KB" and
 * 1,234,567 gives "1.2 MB".
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/ByteSizeText.h"

namespace klarvesta {
namespace {

TEST(ByteSizeText, ZeroAndNegativeCountsAreZeroB) {
    for (std::int64_t bytes : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-1'500'000},
                               std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(formatByteCount(bytes), "0 B") << bytes;
}

TEST(ByteSizeText, PositiveCountsUseTheFileStyleText) {
    EXPECT_EQ(formatByteCount(1), "1 byte");
    EXPECT_EQ(formatByteCount(999), "999 bytes");
    EXPECT_EQ(formatByteCount(12'345), "12 KB");
    EXPECT_EQ(formatByteCount(1'234'567), "1.2 MB");
    EXPECT_EQ(formatByteCount(1'234'567'890), "1.23 GB");
    EXPECT_EQ(formatByteCount(2'000'000'000'000), "2 TB");
}

}  // namespace
}  // namespace klarvesta
