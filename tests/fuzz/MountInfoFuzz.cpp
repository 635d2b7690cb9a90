// The mount table's reading of a mountinfo text, and a lookup in what it read.
#include "FuzzFiles.h"
#include "platform/MountTable.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = klarvesta::fuzz::inputText(data, size);
    const klarvesta::fs::MountTable table = klarvesta::fs::MountTable::fromMountInfo(text);
    // Only whole lines, each ended by its newline, list a mount point.
    if (table.mountPoints().size() > static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')))
        __builtin_trap();
    (void)table.listsMountPointAt("/proc");
    for (const auto& point : table.mountPoints()) (void)table.listsMountPointAt(point);
    return 0;
}
