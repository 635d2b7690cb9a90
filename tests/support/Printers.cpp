/*
 * Gives gtest readable output for these types when a comparison fails. Each printer sends strings
 * and string lists through PrintToString, so they are shown quoted and escaped, and writes enums
 * as their raw values, giving one line of fields per object.
 */
#include "support/Printers.h"

#include <gtest/gtest.h>

#include <ostream>

#include "cleanup/CleanupResult.h"
#include "model/FolderItem.h"
#include "model/Refusal.h"
#include "platform/Failure.h"
#include "platform/RemovalRecords.h"

namespace klarvesta {

// The text is passed through PrintToString so that quotes and control characters stay visible.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << "Refusal{" << ::testing::PrintToString(refusal.text) << '}'; }

void PrintTo(const Failure& failure, std::ostream* out) { *out << "Failure{" << ::testing::PrintToString(failure.text) << '}'; }

void PrintTo(const FolderItem& item, std::ostream* out) {
    *out << "FolderItem{name " << ::testing::PrintToString(item.name) << ", path " << ::testing::PrintToString(item.path)
         << ", size " << item.size << ", " << rawValue(item.category) << ", " << rawValue(item.kind) << ", "
         << rawValue(item.safetyTier) << (item.isSelected ? ", selected" : ", not selected");
    // The restriction appears only when it is set, so an item without one prints one field fewer.
    if (item.removalRestriction) *out << ", restriction " << ::testing::PrintToString(*item.removalRestriction);
    *out << '}';
}

void PrintTo(const CleanupResult& result, std::ostream* out) {
    *out << "CleanupResult{" << rawValue(result.method) << ", removed " << result.removedBytes << " bytes, "
         << result.succeededCount << " succeeded, " << result.failedCount << " failed, errors "
         << ::testing::PrintToString(result.errors) << ", warnings " << ::testing::PrintToString(result.warnings)
         << ", paths " << ::testing::PrintToString(result.succeededPaths) << '}';
}

// The definition is qualified as fs::PrintTo, which puts it in the same namespace as
// StagingRecord, where argument-dependent lookup finds it.
void fs::PrintTo(const StagingRecord& record, std::ostream* out) {
    const FolderIdentity& identity = record.identity;
    *out << "StagingRecord{" << identity.device << ':' << identity.inode << ", born ";
    // Without a birth time "-" is printed. The nanoseconds are printed without zero padding, so 5
    // s and 7 ns print as 5.7.
    if (identity.hasBirthTime) *out << identity.birthSeconds << '.' << identity.birthNanoseconds;
    else *out << '-';
    *out << ", " << ::testing::PrintToString(record.path) << '}';
}

}  // namespace klarvesta
