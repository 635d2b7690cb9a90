#pragma once
// The running operating system's version as major, minor and patch numbers. On Linux these
// are the kernel release's leading numbers ("6.1.0-18-amd64" gives 6.1.0).
#include <QString>
#include <cstdint>

namespace klarvesta {

struct OperatingSystemVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    static OperatingSystemVersion current();
    // The leading "<major>[.<minor>[.<patch>]]" of a kernel release; missing numbers are 0.
    static OperatingSystemVersion fromKernelRelease(const QString& release);

    // "<major>.<minor>.<patch>", the patch included even when it is 0.
    QString text() const;

    bool operator==(const OperatingSystemVersion&) const = default;
};

}  // namespace klarvesta
