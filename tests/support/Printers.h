#pragma once
// Readable values in failed comparisons: gtest finds these printers by argument-dependent
// lookup, so a mismatch shows the texts and fields instead of the objects' bytes.
#include <iosfwd>

namespace klarvesta {

struct Refusal;
struct Failure;
struct FolderItem;
struct CleanupResult;

void PrintTo(const Refusal& refusal, std::ostream* out);
void PrintTo(const Failure& failure, std::ostream* out);
void PrintTo(const FolderItem& item, std::ostream* out);
void PrintTo(const CleanupResult& result, std::ostream* out);

namespace fs {
struct StagingRecord;
void PrintTo(const StagingRecord& record, std::ostream* out);
}  // namespace fs

}  // namespace klarvesta
