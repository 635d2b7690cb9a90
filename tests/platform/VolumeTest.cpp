#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "platform/Volume.h"

namespace klarvesta {
namespace {

TEST(Volume, StartupVolumeFiguresAreBytesOfTheRootFileSystem) {
    auto capacity = platform::startupVolumeCapacity();
    ASSERT_TRUE(capacity);
    struct statvfs st {};
    ASSERT_EQ(::statvfs("/", &st), 0);
    // Bytes, not blocks: the total matches the block count times the fragment size.
    EXPECT_EQ(capacity->totalBytes, static_cast<std::int64_t>(st.f_blocks) * static_cast<std::int64_t>(st.f_frsize));
    EXPECT_GT(capacity->totalBytes, 1'000'000);
    EXPECT_GE(capacity->availableBytes, 0);
    EXPECT_LE(capacity->availableBytes, capacity->totalBytes);
}

}  // namespace
}  // namespace klarvesta
