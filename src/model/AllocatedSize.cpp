#include "model/AllocatedSize.h"

#include "platform/FileSystem.h"
#include "platform/TreeMeasure.h"

namespace klarvesta {

StorageMeasurement allocatedSize(const std::string& path) {
    // Without trailing "/": "link/" would name the link's target.
    const std::string item = fs::withoutTrailingSlashes(path);
    const std::optional<fs::ItemInfo> info = item.empty() ? std::nullopt : fs::itemInfo(item);
    if (!info) return {0, false};
    switch (info->type) {
        // lstat always reports the block count, so the logical size is never needed as a
        // stand-in; a sparse file counts only the blocks it occupies.
        case fs::ItemType::regular: return {info->allocatedBytes, true};
        case fs::ItemType::directory: {
            const fs::TreeSize tree = fs::measureFolderTree(item);
            return {tree.bytes, tree.isComplete};
        }
        default: return {0, false};  // a link, or neither file nor folder
    }
}

}  // namespace klarvesta
