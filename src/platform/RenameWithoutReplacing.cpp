#include "platform/RenameWithoutReplacing.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2

#include <cerrno>

#include "platform/FileSystem.h"

namespace klarvesta::fs {

int renameWithoutReplacing(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // File systems without RENAME_NOREPLACE: the destination must be free now.
    if (itemInfoAt(toFolder, to)) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str());
}

}  // namespace klarvesta::fs
