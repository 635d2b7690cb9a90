/*
 * Makes and mounts a file-system image through shell commands in three steps: size the image,
 * format it with the given tool, then mount it through a loop device. Each step runs only when the
 * one before succeeded, so problem_ holds the first failure and mounted_ is true only when all
 * three worked. The destructor undoes only the mount.
 */
#include "support/LoopVolume.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace klarvesta::testing {
namespace {

// Runs a shell command line, with the system tool folders on the path; "" when it succeeded,
// else what it wrote and its status.
std::string run(const std::string& command) {
    // The system tool folders are appended to PATH so that mkfs and mount are found, and stderr is
    // merged so a failure's message shows in the result.
    FILE* pipe = ::popen(("PATH=\"$PATH:/usr/sbin:/sbin\"; " + command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return "could not run " + command;
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose gives the wait status, not the bare exit code, so that is the number shown in the
    // message.
    const int status = ::pclose(pipe);
    if (status == 0) return "";
    return command + " failed (status " + std::to_string(status) + "): " + output;
}

// Wraps a word in single quotes for the shell and writes each quote inside as '\'' (close, escaped
// quote, reopen); it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string LoopVolume::unavailable(const std::string& mkfsTool) {
    if (::geteuid() != 0) return "mounting a file system image through a loop device needs root";
    if (::access("/dev/loop-control", F_OK) != 0) return "no loop device: /dev/loop-control is missing";
    // command -v exits nonzero when the tool is not found, which makes run return a non-empty
    // text.
    if (!run("command -v " + quoted(mkfsTool)).empty())
        return mkfsTool + " is not installed (scripts/install-deps.sh installs e2fsprogs)";
    return "";
}

LoopVolume::LoopVolume(const std::string& image, int megabytes, const std::vector<std::string>& mkfs,
                       const std::string& mountPoint)
    : mountPoint_(mountPoint) {
    std::string format;
    // Each word is quoted and followed by a space, so the image path can be appended last as the
    // tool's final argument.
    for (const std::string& word : mkfs) format += quoted(word) + " ";
    problem_ = run("truncate -s " + std::to_string(megabytes) + "M " + quoted(image));
    if (problem_.empty()) problem_ = run(format + quoted(image));
    if (problem_.empty()) problem_ = run("mount -o loop " + quoted(image) + " " + quoted(mountPoint));
    mounted_ = problem_.empty();
}

LoopVolume::~LoopVolume() {
    // MNT_DETACH detaches even when something still uses the mount; a failure is only printed,
    // since a destructor cannot report it otherwise.
    if (mounted_ && ::umount2(mountPoint_.c_str(), MNT_DETACH) != 0)
        std::fprintf(stderr, "could not detach the loop mount at %s\n", mountPoint_.c_str());
}

}  // namespace klarvesta::testing
