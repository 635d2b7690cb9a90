/*
 * Builds a mount table from mountinfo text: a fixed root line, then one fuse line per given point.
 */
#include "support/MountTables.h"

namespace klarvesta::testing {

fs::MountTable mountTableListing(const std::vector<std::string>& mountPoints) {
    std::string text = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (const auto& point : mountPoints) {
        std::string escaped;
        // mountinfo writes a space as the octal escape \040, so "/a b" becomes "/a\040b".
        for (char c : point) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
        text += "40 22 0:41 / " + escaped + " rw - fuse /dev/fuse rw\n";
    }
    return fs::MountTable::fromMountInfo(text);
}

}  // namespace klarvesta::testing
