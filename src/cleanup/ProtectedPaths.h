#pragma once
// The places the cleanup engine never removes, and paths reached through a symbolic link.
#include <string>

namespace klarvesta {

// True when `targetPath` (absolute, standardized) must not be removed: some component of it
// is a symbolic link; it is "/" or directly below "/"; it is the home folder, contains it,
// or is the home folder's Library or Trash (or lies inside the Trash); or it is one of
// "/Library", "/Applications", "/System", "/Users", "/Volumes". `homeFolder` is the current
// user's home folder; links in it are resolved here.
[[nodiscard]] bool isProtectedOrLinked(const std::string& targetPath, const std::string& homeFolder);

}  // namespace klarvesta
