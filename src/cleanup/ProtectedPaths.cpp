/*
 * Decides whether a removal target is off limits by comparing its link-resolved form with the path
 * itself, and checking its depth, the home folder, fixed system folders and the Trash folders.
 */
#include "cleanup/ProtectedPaths.h"

#include <array>

#include "platform/Paths.h"
#include "platform/Trash.h"

namespace klarvesta {
namespace {

bool isSystemFolder(const std::string& resolved, const std::string& home) {
    static const std::array<const char*, 5> kSystemFolders = {"/Library", "/Applications", "/System", "/Users",
                                                              "/Volumes"};
    for (const char* folder : kSystemFolders)
        if (resolved == folder) return true;
    return resolved == home + "/Library";
}

// The user's Trash folders: the macOS one and the freedesktop.org home trash, at its default
// place and where the data home puts it.
bool isInTrash(const std::string& resolved, const std::string& home) {
    for (const std::string& trash :
         {home + "/.Trash", home + "/.local/share/Trash", paths::resolveSymlinks(trash::homeTrashPath())})
        if (resolved == trash || resolved.starts_with(trash + "/")) return true;
    return false;
}

}  // namespace

bool isProtectedOrLinked(const std::string& targetPath, const std::string& homeFolder) {
    const std::string resolved = paths::resolveSymlinks(targetPath);
    const std::string home = paths::resolveSymlinks(homeFolder);
    // Any difference after resolving means a link lies on the path: for /a/b/c where b links
    // elsewhere, the resolved path differs and the target is refused.
    if (resolved != targetPath) return true;
    if (paths::components(targetPath).size() < 3) return true;
    // The second test refuses every ancestor of home: with home /Users/u, the target /Users is
    // refused because home starts with "/Users/".
    if (resolved == home || home.starts_with(resolved + "/")) return true;
    if (isSystemFolder(resolved, home)) return true;
    return isInTrash(resolved, home);
}

}  // namespace klarvesta
