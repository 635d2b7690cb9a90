#include "platform/FolderHandles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/Paths.h"

namespace klarvesta::fs {
namespace {

constexpr int kFolderHandle = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Walks from "/" through the components of `folder`; `missing` decides what happens to a
// component that does not exist (true: it was created and is opened again).
template <typename OnMissing>
Descriptor openComponents(const std::string& folder, OnMissing missing) {
    if (folder.empty() || folder.front() != '/') {
        errno = EINVAL;
        return Descriptor();
    }
    Descriptor current(::open("/", kFolderHandle));
    for (const auto& part : paths::components(paths::standardize(folder))) {
        if (part == "/") continue;
        if (!current.valid()) break;
        Descriptor next(::openat(current.get(), part.c_str(), kFolderHandle));
        if (!next.valid() && errno == ENOENT && missing(current.get(), part))
            next = Descriptor(::openat(current.get(), part.c_str(), kFolderHandle));
        current = std::move(next);
    }
    return current;
}

}  // namespace

Descriptor openFolderWithoutLinks(const std::string& folder) {
    return openComponents(folder, [](int, const std::string&) { return false; });
}

bool createFoldersWithoutLinks(const std::string& folder) {
    Descriptor created = openComponents(folder, [](int parent, const std::string& name) {
        return ::mkdirat(parent, name.c_str(), 0755) == 0 || errno == EEXIST;
    });
    return created.valid();
}

}  // namespace klarvesta::fs
