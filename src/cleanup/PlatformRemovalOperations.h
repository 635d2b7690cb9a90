#pragma once
// The removal operations as the platform carries them out.
#include "cleanup/RemovalOperations.h"

namespace klarvesta {

// The platform's per-path lock, handle-based Trash move and deletion, and folder creation
// that follows no link.
class PlatformRemovalOperations final : public RemovalOperations {
public:
    std::optional<std::string> moveToTrash(const std::string& path, const fs::ItemInfo& expected) const override;
    std::optional<std::string> removePermanently(const std::string& path,
                                                 const fs::ItemInfo& expected) const override;
    std::optional<std::string> createFolder(const std::string& path) const override;
    TargetLock lockTarget(const std::string& path) const override;
};

}  // namespace klarvesta
