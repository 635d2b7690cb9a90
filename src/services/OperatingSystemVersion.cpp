/*
 * Reads the running system's version from the kernel release text and formats it back as three
 * dotted numbers.
 */
#include "services/OperatingSystemVersion.h"

#include <QSysInfo>
#include <array>

#include "services/VersionRules.h"

namespace klarvesta {

OperatingSystemVersion OperatingSystemVersion::current() {
    return fromKernelRelease(QSysInfo::kernelVersion());
}

OperatingSystemVersion OperatingSystemVersion::fromKernelRelease(const QString& release) {
    std::array<std::int64_t, 3> numbers{0, 0, 0};
    qsizetype position = 0;
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        qsizetype end = position;
        while (end < release.size() && release[end] >= QLatin1Char('0') && release[end] <= QLatin1Char('9')) ++end;
        auto value = parseSignedDecimal(release.mid(position, end - position).toStdString());
        // A number that does not parse ends the scan, leaving it and every later number at 0.
        if (!value) break;
        numbers[index] = *value;
        // A number must be followed by '.' for the next one to be read: "6.1.0-18-amd64" gives 6,
        // 1, 0 and stops at '-', while "6" gives 6.0.0.
        if (end >= release.size() || release[end] != QLatin1Char('.')) break;
        position = end + 1;
    }
    return {numbers[0], numbers[1], numbers[2]};
}

QString OperatingSystemVersion::text() const {
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

}  // namespace klarvesta
