// The mount table's reading of a mountinfo text, and a lookup in what it read.
#include "FuzzFiles.h"
#include "platform/MountTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const klarvesta::fs::MountTable table =
        klarvesta::fs::MountTable::fromMountInfo(klarvesta::fuzz::inputText(data, size));
    (void)table.listsMountPointAt("/proc");
    for (const auto& point : table.mountPoints()) (void)table.listsMountPointAt(point);
    return 0;
}
