#pragma once
// The removal operations as the platform carries them out.
#include "cleanup/RemovalOperations.h"

namespace klarvesta {

// The platform's lock on a target's folder (under which what stopped removals left beside the
// target is finished), handle-based Trash move and deletion, and folder creation that follows
// no link.
class PlatformRemovalOperations final : public RemovalOperations {
public:
    std::optional<Failure> moveToTrash(const std::string& path, const fs::ItemInfo& expected,
                                       const fs::MountTable& mounts) const override;
    std::optional<Failure> removePermanently(const std::string& path, const fs::ItemInfo& expected,
                                             const fs::MountTable& mounts) const override;
    std::optional<Failure> createFolder(const std::string& path) const override;
    TargetLock lockTarget(const std::string& path) const override;
};

}  // namespace klarvesta
