#include <gtest/gtest.h>

#include "cleanup/CleanupResult.h"

namespace klarvesta {
namespace {

TEST(RemovalMethod, RawValuesAreExact) {
    EXPECT_EQ(allCases<RemovalMethod>(), (std::vector<RemovalMethod>{RemovalMethod::trash, RemovalMethod::permanent}));
    EXPECT_EQ(rawValue(RemovalMethod::permanent), "permanent");
    EXPECT_EQ(fromRawValue<RemovalMethod>("trash"), RemovalMethod::trash);
    EXPECT_EQ(fromRawValue<RemovalMethod>("Trash"), std::nullopt);
    EXPECT_EQ(fromRawValue<RemovalMethod>("TRASH"), std::nullopt);
}

TEST(CleanupResultSummary, BuildsItsPiecesInOrder) {
    struct Case {
        std::string label;
        CleanupResult result;
        std::string summary;
    };
    const std::string trashNote = "Space is reclaimed after you empty Trash. You can restore files from Trash.";
    const std::string permanentNote =
        "Removed file sizes are not a measurement of newly available disk space; snapshots and shared files can "
        "affect recovery.";
    const Case cases[] = {
        {"nothing at all", CleanupResult{0, 0, 0, {}, {}, {}, RemovalMethod::trash},
         "Moved to Trash: 0 item(s), 0 B of measured file data.\n\n" + trashNote},
        {"failures only",
         CleanupResult{1500, 1, 2, {"A: no", "B: never"}, {}, {"/x"}, RemovalMethod::permanent},
         "Permanently removed: 1 item(s), 2 KB of measured file data.\n\n" + permanentNote +
             "\n\n2 item(s) were not removed:\nA: no\nB: never"},
        {"warnings only",
         CleanupResult{2'500'000, 1, 0, {}, {"Removed C, but could not recreate its empty folder: x"}, {"/c"},
                       RemovalMethod::trash},
         "Moved to Trash: 1 item(s), 2.5 MB of measured file data.\n\n" + trashNote +
             "\n\nRemoved C, but could not recreate its empty folder: x"},
        {"everything",
         CleanupResult{-5, 0, 1, {"A: no"}, {"w1", "w2"}, {}, RemovalMethod::permanent},
         "Permanently removed: 0 item(s), 0 B of measured file data.\n\n" + permanentNote +
             "\n\n1 item(s) were not removed:\nA: no\n\nw1\nw2"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result.summary(), c.summary) << c.label;
}

}  // namespace
}  // namespace klarvesta
