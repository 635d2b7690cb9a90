#include "platform/MountTable.h"

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ReadLimits.h"

namespace klarvesta::fs {
namespace {

// How often a read that overlapped a mount or unmount is taken again before the table counts
// as unreadable.
constexpr int kReadAttempts = 4;

// The fields of a mountinfo line: mount id, parent id, device, root, mount point, options,
// optional fields, the separator "-", then file system type, source and its options.
constexpr std::size_t kMountPointField = 4;
constexpr std::size_t kFirstOptionalField = 6;

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the kernel's escaping of space, tab, newline and backslash ("\040" ...).
std::string decodedField(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1]) && isOctalDigit(field[i + 2]) &&
            isOctalDigit(field[i + 3])) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// The decoded mount point of a whole line; nothing for a line that lacks the separator or
// the file system type after it.
std::optional<std::string> mountPointOfLine(std::string_view line) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    for (std::size_t i = kFirstOptionalField; i + 1 < fields.size(); ++i)
        if (fields[i] == "-") return decodedField(fields[kMountPointField]);
    return std::nullopt;
}

// The whole table as one consistent picture. The kernel marks an open table once a mount or
// unmount happens after it was opened (poll reports POLLPRI), and a read that spans such a
// change may miss lines: it is taken again.
std::optional<std::string> readMountInfo(const std::string& mountInfoPath) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        Descriptor fd(::open(mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        std::string text;
        if (!fd.valid() || !fd.readAll(text, read_limits::kMountInfoBytes)) return std::nullopt;
        pollfd changed{fd.get(), POLLPRI, 0};
        int ready;
        while ((ready = ::poll(&changed, 1, 0)) < 0 && errno == EINTR) {
        }
        if (ready < 0) return std::nullopt;
        if (ready == 0 || (changed.revents & (POLLPRI | POLLERR)) == 0) return text;
    }
    return std::nullopt;
}

}  // namespace

MountTable MountTable::read(const std::string& mountInfoPath) {
    const std::optional<std::string> text = readMountInfo(mountInfoPath);
    return text ? fromMountInfo(*text) : MountTable();
}

MountTable MountTable::fromMountInfo(std::string_view text) {
    MountTable table;
    table.complete_ = !text.empty() && text.back() == '\n';
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // A last line without its newline was cut short: its mount point may be cut too.
        if (end == std::string_view::npos) break;
        if (auto point = mountPointOfLine(text.substr(start, end - start))) {
            table.lookup_.insert(*point);
            table.points_.push_back(std::move(*point));
        } else {
            table.complete_ = false;
        }
        start = end + 1;
    }
    return table;
}

bool MountTable::listsMountPointAt(const std::string& path) const {
    const std::string standardized = paths::standardize(path);
    if (standardized == "/") return lookup_.count(standardized) != 0;
    // The folder is resolved, never the item: resolving it would look at the item itself.
    const std::string folder = paths::resolveSymlinks(paths::parent(standardized));
    return lookup_.count(paths::append(folder, paths::lastComponent(standardized))) != 0;
}

bool existsUnmounted(const std::string& path, const MountTable& mounts) {
    return !mounts.listsMountPointAt(path) && exists(path);
}

bool holdsMountPoint(const std::vector<std::string>& points, const std::string& path) {
    for (const auto& point : points)
        if (paths::isSameOrBelow(point, path)) return true;
    return false;
}

}  // namespace klarvesta::fs
