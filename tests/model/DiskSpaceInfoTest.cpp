/*
 * Checks that DiskSpaceInfo::current reports the root volume's total as statvfs blocks times
 * fragment size, with free space above zero and no more than the total. Equality compares both
 * figures, and a default value equals {0, 0}.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "model/DiskSpaceInfo.h"

namespace klarvesta {
namespace {

TEST(DiskSpaceInfo, CurrentGivesTheStartupVolumeInBytes) {
    const DiskSpaceInfo info = DiskSpaceInfo::current();
    struct statvfs st {};
    ASSERT_EQ(::statvfs("/", &st), 0);
    EXPECT_EQ(info.totalBytes, static_cast<std::int64_t>(st.f_blocks) * static_cast<std::int64_t>(st.f_frsize));
    EXPECT_GT(info.freeBytes, 0);
    EXPECT_LE(info.freeBytes, info.totalBytes);
}

TEST(DiskSpaceInfo, EqualityNeedsBothFigures) {
    EXPECT_EQ((DiskSpaceInfo{10, 5}), (DiskSpaceInfo{10, 5}));
    EXPECT_NE((DiskSpaceInfo{10, 5}), (DiskSpaceInfo{10, 4}));
    EXPECT_NE((DiskSpaceInfo{10, 5}), (DiskSpaceInfo{11, 5}));
    EXPECT_EQ(DiskSpaceInfo{}, (DiskSpaceInfo{0, 0}));
}

}  // namespace
}  // namespace klarvesta
