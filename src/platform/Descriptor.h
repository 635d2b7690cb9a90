#pragma once
// An owned file descriptor, closed when it goes out of scope, with whole-content reads and writes.
#include <unistd.h>

#include <cstddef>
#include <string>
#include <utility>

namespace klarvesta::fs {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset();
    // Closes now; false (errno set) when close reports an error. The descriptor is given up either way.
    bool close();
    // Gives up ownership without closing.
    int release() { return std::exchange(fd_, -1); }

    // Reads to end of file, appending to `out`; false (errno set by a failed read) on a read
    // error or once `out` would grow past `limit`, with what was read so far left in `out`.
    bool readAll(std::string& out, std::size_t limit) const;
    // Writes all of `bytes`, retrying interrupted and short writes; false on an error or a
    // write that makes no progress.
    bool writeAll(const std::string& bytes) const;

private:
    int fd_;
};

}  // namespace klarvesta::fs
