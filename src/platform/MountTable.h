#pragma once
// The mount points of this process's mount namespace, from /proc/self/mountinfo.
#include <optional>
#include <string>
#include <vector>

namespace klarvesta::fs {

// Every mount point path, in the table's order; nullopt when the table cannot be read.
std::optional<std::vector<std::string>> mountPoints();

// The mount point fields of a mountinfo text (the fifth field of each line, with its octal
// escapes such as "\040" decoded).
std::vector<std::string> mountPointsInMountInfo(const std::string& text);

// True when a mount point in `points` is `path` itself or lies below it.
bool holdsMountPoint(const std::vector<std::string>& points, const std::string& path);

}  // namespace klarvesta::fs
