#include "platform/MountTable.h"

#include <sstream>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ReadLimits.h"

namespace klarvesta::fs {
namespace {

bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the kernel's escaping of space, tab, newline and backslash ("\040" ...).
std::string decodedField(const std::string& field) {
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

}  // namespace

std::vector<std::string> mountPointsInMountInfo(const std::string& text) {
    std::vector<std::string> points;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string field;
        for (int i = 0; i < 5 && fields >> field; ++i) {
            if (i == 4) points.push_back(decodedField(field));
        }
    }
    return points;
}

std::optional<std::vector<std::string>> mountPoints() {
    // procfs reports a size of 0 for the table; readFile reads to the end regardless.
    auto text = readFile("/proc/self/mountinfo", read_limits::kMountInfoBytes);
    if (!text) return std::nullopt;
    return mountPointsInMountInfo(*text);
}

bool holdsMountPoint(const std::vector<std::string>& points, const std::string& path) {
    for (const auto& point : points)
        if (paths::isSameOrBelow(point, path)) return true;
    return false;
}

}  // namespace klarvesta::fs
