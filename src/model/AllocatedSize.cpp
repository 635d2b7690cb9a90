#include "model/AllocatedSize.h"

#include "platform/FileSystem.h"

namespace klarvesta {
namespace {

// Allocated size of a regular file. lstat always reports the blocks, so a sparse file counts
// only what it occupies and the logical-size fallback is never needed here.
std::int64_t fileSize(const fs::ItemInfo& info) { return info.allocatedBytes; }

}  // namespace

StorageMeasurement allocatedSize(const std::string& path) {
    auto top = fs::itemInfo(path);
    if (!top || top->type == fs::ItemType::symlink) return {0, false};
    if (top->type == fs::ItemType::regular) return {fileSize(*top), true};
    if (top->type != fs::ItemType::directory) return {0, false};

    StorageMeasurement measurement;
    bool listed = fs::walk(
        path, fs::WalkOptions{},
        [&](const fs::WalkEntry& entry) {
            if (!entry.info) {
                measurement.isComplete = false;
                return fs::WalkAction::proceed;
            }
            if (entry.info->type == fs::ItemType::symlink) return fs::WalkAction::skipDescendants;
            if (entry.info->type == fs::ItemType::regular) measurement.bytes += fileSize(*entry.info);
            return fs::WalkAction::proceed;
        },
        [&](const std::string&, int) {
            measurement.isComplete = false;
            return true;
        });
    if (!listed) return {0, false};
    return measurement;
}

}  // namespace klarvesta
