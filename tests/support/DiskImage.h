#pragma once
// A small ext4 file system in an image file, mounted through a loop device: a real disk of a
// fixed size, for tests that need one full. Mounting needs root; mount it inside a private
// mount namespace (support/ChildProcess.h), so that the mount and its loop device go with it.
#include <string>

namespace klarvesta::testing {

// Why no such image can be mounted here, or "" when it can be tried.
std::string ext4ImageUnavailable();

// Makes an ext4 file system of `kilobytes` in the file `image`, with 1 KiB blocks and none kept
// back for root (so that it is full for root too), and mounts it at `mountPoint` (made if
// missing); "" or what went wrong.
std::string mountExt4Image(const std::string& image, const std::string& mountPoint, unsigned kilobytes);

}  // namespace klarvesta::testing
