/*
 * Closes, reads and writes through the owned descriptor, retrying reads and writes that a signal
 * interrupts (EINTR).
 */
#include "platform/Descriptor.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace klarvesta::fs {

void Descriptor::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool Descriptor::close() { return ::close(release()) == 0; }

bool Descriptor::readAll(std::string& out, std::size_t limit) const {
    std::array<char, 65536> buffer{};
    while (true) {
        ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // This is the room left under the limit: with a limit of 100 and 90 bytes held, a 20-byte
        // chunk fails and is not appended.
        if (static_cast<std::size_t>(n) > limit - std::min(out.size(), limit)) return false;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

bool Descriptor::writeAll(const std::string& bytes) const {
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes would loop forever, so it counts as a failure.
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace klarvesta::fs
