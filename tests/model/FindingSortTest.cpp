/*
 * Checks the two finding sorts on items from a small helper. The tests read back only the names,
 * so the paths can be chosen purely to drive the expected order. One test expects larger sizes
 * first with ties kept in input order. The other expects ties broken by path.
 */
#include <gtest/gtest.h>

#include "model/FindingSort.h"
#include "support/Printers.h"

namespace klarvesta {
namespace {

// Sets only id, path, size and name. Each call draws a new id, so no two items are equal. The name
// is the label the tests compare.
FolderItem finding(const std::string& path, std::int64_t size, const std::string& name = "") {
    FolderItem item;
    item.id = Uuid::random();
    item.path = path;
    item.size = size;
    item.name = name;
    return item;
}

std::vector<std::string> namesOf(const std::vector<FolderItem>& items) {
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(i.name);
    return names;
}

TEST(FindingSort, SortBySizeIsLargerFirstAndStableOnTies) {
    // The three size-5 items are given as first5, second5, third5 while their paths run /z, /a,
    // /c. The expected order can therefore come only from keeping input order, not from sorting by
    // path.
    std::vector<FolderItem> items{finding("/z", 5, "first5"), finding("/y", 7, "seven"), finding("/a", 5, "second5"),
                                  finding("/b", 0, "zero"), finding("/c", 5, "third5"), finding("/d", 9, "nine")};
    sortBySize(items);
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"nine", "seven", "first5", "second5", "third5", "zero"}));
}

TEST(FindingSort, SortBySizeThenPathOrdersTiesByNormalizedScalarOrder) {
    std::vector<FolderItem> items{
        finding("/b", 3, "b"),
        finding("/a", 3, "a"),
        finding("/c", 9, "c"),
        finding("/caf\xC3\xA9", 3, "composed"),  // U+00E9 sorts after "z" ...
        finding("/cafe\xCC\x81", 3, "decomposed"),  // ... and so does its decomposed form
        finding("/cafz", 3, "cafz"),
        finding("/B", 3, "B"),
        finding("/a", 3, "a-again"),
    };
    // Among the size-3 items, B is expected before a and b, so the tie order is by byte value and
    // is case-sensitive. The two "/a" items keep their input order, a before a-again.
    sortBySizeThenPath(items);
    EXPECT_EQ(namesOf(items),
              (std::vector<std::string>{"c", "B", "a", "a-again", "b", "cafz", "composed", "decomposed"}));
}

}  // namespace
}  // namespace klarvesta
