#include <gtest/gtest.h>

#include "cleanup/CleanupResult.h"
#include "support/Printers.h"

namespace klarvesta {
namespace {

const std::string kTrashNote = "Space is reclaimed after you empty Trash. You can restore files from Trash.";
const std::string kPermanentNote =
    "Removed file sizes are not a measurement of newly available disk space; snapshots and shared files can affect "
    "recovery.";

TEST(CleanupResult, AnEmptyRunGivesTheCountLineAndTheNoteOnly) {
    CleanupResult result;
    result.method = RemovalMethod::trash;
    EXPECT_EQ(result.summary(), "Moved to Trash: 0 item(s), 0 B of measured file data.\n\n" + kTrashNote);
    result.method = RemovalMethod::permanent;
    EXPECT_EQ(result.summary(), "Permanently removed: 0 item(s), 0 B of measured file data.\n\n" + kPermanentNote);
}

TEST(CleanupResult, SummaryPiecesAppearOnlyWhenTheyApply) {
    CleanupResult failures;
    failures.method = RemovalMethod::permanent;
    failures.succeededCount = 1;
    failures.removedBytes = 1'500'000;
    failures.failedCount = 2;
    failures.errors = {"Cache: The item changed since the scan.", "Build: Permission denied"};
    EXPECT_EQ(failures.summary(),
              "Permanently removed: 1 item(s), 1.5 MB of measured file data.\n\n" + kPermanentNote +
                  "\n\n2 item(s) were not removed:\nCache: The item changed since the scan.\nBuild: Permission denied");

    CleanupResult warnings;
    warnings.method = RemovalMethod::trash;
    warnings.succeededCount = 12345;
    warnings.removedBytes = 1'234'567'890;
    warnings.warnings = {"Could not recreate /a", "Could not recreate /b"};
    EXPECT_EQ(warnings.summary(), "Moved to Trash: 12345 item(s), 1.23 GB of measured file data.\n\n" + kTrashNote +
                                      "\n\nCould not recreate /a\nCould not recreate /b");

    CleanupResult both = failures;
    both.warnings = {"w"};
    EXPECT_EQ(both.summary(), failures.summary() + "\n\nw");
}

TEST(CleanupResult, NegativeRemovedBytesAlsoPrintZeroB) {
    CleanupResult result;
    result.removedBytes = -5;
    result.succeededCount = 1;
    EXPECT_EQ(result.summary().substr(0, 55), "Moved to Trash: 1 item(s), 0 B of measured file data.\n\n");
}

}  // namespace
}  // namespace klarvesta
