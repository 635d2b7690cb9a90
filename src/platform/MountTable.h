#pragma once
// The mount points of this process's mount namespace, from /proc/self/mountinfo. Reading the
// table touches none of the mounted file systems, so a path can be looked up in it before the
// path itself is looked at: a network or FUSE mount whose server no longer answers hangs
// whoever asks for the attributes of its mount point.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace klarvesta::fs {

// Where the kernel lists the mounts that this process sees.
inline constexpr const char* kMountInfoPath = "/proc/self/mountinfo";

class MountTable {
public:
    // Reads the table at `mountInfoPath` once. A table that cannot be opened, whose read
    // fails or is cut short, or that changed while it was read (the kernel flags the open
    // table then; the read is tried again a few times) is incomplete.
    [[nodiscard]] static MountTable read(const std::string& mountInfoPath = kMountInfoPath);

    // The table in a mountinfo text. It is complete only when the text is not empty and
    // every line is whole: it ends in a newline and holds the fields up to the "-" that
    // ends the optional fields.
    [[nodiscard]] static MountTable fromMountInfo(std::string_view text);

    // False when the table could not be read whole: then whether a path is a mount point
    // cannot be told from it.
    [[nodiscard]] bool isComplete() const { return complete_; }

    // The mount points of the table's whole lines, decoded, in the table's order; a last line
    // without its newline is not whole and is not listed.
    [[nodiscard]] const std::vector<std::string>& mountPoints() const { return points_; }

    // True when the table lists a mount point at `path`, which is compared as the table
    // writes mount points: standardized, with the links of its folder resolved. The item
    // at `path` itself is never looked at.
    [[nodiscard]] bool listsMountPointAt(const std::string& path) const;

private:
    std::vector<std::string> points_;
    std::unordered_set<std::string> lookup_;
    bool complete_ = false;
};

// True when something is at `path` and `mounts` lists no mount point there; the path is looked
// at only once the table said so.
bool existsUnmounted(const std::string& path, const MountTable& mounts);

// True when a mount point in `points` is `path` itself or lies below it.
bool holdsMountPoint(const std::vector<std::string>& points, const std::string& path);

}  // namespace klarvesta::fs
