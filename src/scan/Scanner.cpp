/*
 * Holds the single shared scanner and the one size measurement every built-in scan uses, which
 * skips listed mount points.
 */
#include "scan/Scanner.h"

#include "model/AllocatedSize.h"

namespace klarvesta {

Scanner& Scanner::shared() {
    static Scanner* const instance = new Scanner();
    return *instance;
}

std::int64_t Scanner::measureSize(const std::string& path, const fs::MountTable& mounts) {
    if (mounts.listsMountPointAt(path)) return 0;
    return allocatedSize(path).bytes;
}

}  // namespace klarvesta
