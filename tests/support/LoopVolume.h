#pragma once
// A small file system made in an image file of a test's folder and mounted through a loop
// device, for tests of what a particular file system does (one whose listings give no entry
// types, one that is full). Needs root and a loop device. Made in a private mount namespace
// (runInPrivateMountNamespace), the mount vanishes with the namespace whatever happens.
#include <string>
#include <vector>

namespace klarvesta::testing {

class LoopVolume {
public:
    // Makes an image of `megabytes` MiB at `image` with `mkfs` (a tool and its options; the
    // image is added last) and mounts it at the existing folder `mountPoint`.
    LoopVolume(const std::string& image, int megabytes, const std::vector<std::string>& mkfs,
               const std::string& mountPoint);
    // Detaches the mount; the loop device is freed with it.
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    bool mounted() const { return mounted_; }
    // Why the volume could not be made or mounted.
    const std::string& problem() const { return problem_; }

    // Why no loop volume made with the tool `mkfsTool` can be had here ("" when one can): not
    // root, no loop device, or no such tool.
    static std::string unavailable(const std::string& mkfsTool);

private:
    std::string mountPoint_;
    bool mounted_ = false;
    std::string problem_;
};

}  // namespace klarvesta::testing
