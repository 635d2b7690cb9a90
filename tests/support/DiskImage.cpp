/*
 * Checks whether a loop-mounted ext4 image can be made, and makes one: a sized image file,
 * mkfs.ext4 over it, then mount with the loop option. Both programs are located by findProgram and
 * run through platform::runProcess. Each failure is turned into a one-line reason, and an empty
 * string means success.
 */
#include "support/DiskImage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/Process.h"
#include "support/Fixture.h"

namespace klarvesta::testing {
namespace {

// The absolute path of the program `name` on PATH or in the system folders, or "".
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // System folders are appended because sbin folders, which hold mkfs.ext4 and mount, are often
    // absent from a user's PATH. Empty and relative entries are skipped.
    std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && folder[0] == '/' && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Runs `program` with `arguments`; "" or how it ended.
std::string run(const std::string& program, const std::vector<std::string>& arguments) {
    const auto result = platform::runProcess(findProgram(program), arguments);
    if (!result) return program + " could not be started";
    if (result->exitStatus != 0) return program + " ended with status " + std::to_string(result->exitStatus);
    return "";
}

}  // namespace

std::string ext4ImageUnavailable() {
    // The checks run in this order, and the first one that fails gives the reason.
    if (!runningAsRoot()) return "needs root: an ext4 image is mounted through a loop device";
    if (findProgram("mkfs.ext4").empty()) return "mkfs.ext4 is not installed (e2fsprogs)";
    if (findProgram("mount").empty()) return "mount is not installed (util-linux)";
    if (::access("/dev/loop-control", F_OK) != 0) return "no loop devices here (/dev/loop-control is missing)";
    return "";
}

std::string mountExt4Image(const std::string& image, const std::string& mountPoint, unsigned kilobytes) {
    {
        fs::Descriptor file(::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        // off_t{kilobytes} widens the value before multiplying, so 4194304 KiB gives 4 GiB instead
        // of wrapping in unsigned arithmetic. The enclosing block closes the file before mkfs
        // opens it.
        if (!file.valid() || ::ftruncate(file.get(), off_t{kilobytes} * 1024) != 0)
            return "making " + image + ": " + std::strerror(errno);
    }
    // -F lets mkfs work on a regular file, -m 0 reserves no blocks, and -b 1024 sets 1 KiB blocks.
    if (auto error = run("mkfs.ext4", {"-q", "-F", "-m", "0", "-b", "1024", image}); !error.empty()) return error;
    makeDirs(mountPoint);
    return run("mount", {"-t", "ext4", "-o", "loop", image, mountPoint});
}

}  // namespace klarvesta::testing
