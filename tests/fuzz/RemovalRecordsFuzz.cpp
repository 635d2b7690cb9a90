// The removal records read from a damaged or hostile file, and a record added to it.
#include <sys/stat.h>

#include "FuzzFiles.h"
#include "platform/RemovalRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace klarvesta;
    const std::string file = fuzz::writeScratchFile("records/private-folders", fuzz::inputText(data, size));
    const std::string folder = file.substr(0, file.rfind('/'));
    // Only this user's may hold records, whatever the umask gave.
    ::chmod(folder.c_str(), 0700);
    ::chmod(file.c_str(), 0600);
    const fs::RemovalRecords records(folder);
    // Only absolute paths of a bounded length are ever listed.
    for (const fs::StagingRecord& record : records.list())
        if (record.path.empty() || record.path.front() != '/' || record.path.size() > fs::RemovalRecords::kMaxPathBytes)
            __builtin_trap();
    // Whatever the file held, a record added to it reads back, last.
    const fs::StagingRecord added{{1, 2, true, 3, 4}, "/data/.klarvesta-removing-cache-0123456789abcdef"};
    if (!records.add(added)) __builtin_trap();
    const auto listed = records.list();
    if (listed.empty() || listed.back() != added) __builtin_trap();
    return 0;
}
