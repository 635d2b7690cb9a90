#include <gtest/gtest.h>

#include "model/FindingSort.h"

namespace klarvesta {
namespace {

FolderItem finding(const std::string& path, std::int64_t size) {
    FolderItem item;
    item.id = Uuid::random();
    item.path = path;
    item.size = size;
    return item;
}

TEST(FindingSort, SortBySizeKeepsEqualSizesInOrder) {
    std::vector<FolderItem> items{finding("/first", 5), finding("/seven", 7), finding("/second", 5)};
    sortBySize(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].path, "/seven");
    EXPECT_EQ(items[1].path, "/first");
    EXPECT_EQ(items[2].path, "/second");
}

TEST(FindingSort, SortBySizeThenPathOrdersEqualSizesByPath) {
    std::vector<FolderItem> items{finding("/b", 3), finding("/a", 3), finding("/c", 9)};
    sortBySizeThenPath(items);
    EXPECT_EQ(items[0].path, "/c");
    EXPECT_EQ(items[1].path, "/a");
    EXPECT_EQ(items[2].path, "/b");
}

}  // namespace
}  // namespace klarvesta
