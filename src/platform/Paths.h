#pragma once
// Path texts as the rest of the system sees them: byte strings with "/" separators.
#include <string>
#include <vector>

namespace klarvesta::paths {

// Makes a path absolute (against the working folder), removes "." and empty
// components, resolves ".." lexically and drops a trailing "/". Links are not resolved.
std::string standardize(const std::string& path);

// The standardized path with every symbolic link of its existing components resolved;
// a missing tail is kept as written.
std::string resolveSymlinks(const std::string& path);

// Components of a path; an absolute path starts with the component "/".
std::vector<std::string> components(const std::string& path);

// The last component ("" for an empty path, "/" for the root).
std::string lastComponent(const std::string& path);

// The extension of the last component, without the dot ("" when there is none).
std::string extension(const std::string& path);

// The last component without its extension.
std::string deletingExtension(const std::string& name);

// The path without its last component ("/" for a top-level item).
std::string parent(const std::string& path);

// Appends one component with exactly one "/" between.
std::string append(const std::string& base, const std::string& component);

// True when `path` equals `root` or lies below it, comparing whole components.
bool isSameOrBelow(const std::string& path, const std::string& root);

}  // namespace klarvesta::paths
