#pragma once
// Permanent deletion that never follows a symbolic link.
#include <optional>
#include <string>

namespace klarvesta::fs {

// Deletes the file, link or whole folder tree at `path`. Every folder on the way, from "/"
// down, is opened with O_NOFOLLOW, and the tree is removed with unlinkat relative to those
// descriptors: a symbolic link, at the path or anywhere inside the tree, is removed as a
// link and its target is never touched. A folder on another file system (the target itself
// or one inside the tree) is not entered; the removal stops there with an error. Returns nothing on success, else the
// message of the first failure (what was removed before it stays removed).
std::optional<std::string> removeItem(const std::string& path);

}  // namespace klarvesta::fs
