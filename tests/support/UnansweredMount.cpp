/*
 * Starts a FUSE server as a child with its stdout and stderr on a pipe. It reads that pipe until
 * the server prints its "mounted" line or 10 seconds pass, and keeps the output as the problem
 * when the line never comes. Destruction kills the server first, then detaches the mount lazily,
 * falling back to fusermount3.
 */
#include "support/UnansweredMount.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"

namespace klarvesta::testing {
namespace {

// How long the server may take to mount.
constexpr int kMountWaitMilliseconds = 10'000;
constexpr const char* kMountedLine = "mounted\n";

// The server's stdout and stderr until it reports the mount or ends.
std::string readUntilMounted(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMountWaitMilliseconds);
    while (text.find(kMountedLine) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // poll waits at most for the time left. The loop stops at the deadline, at end of file or
        // on a read error.
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

UnansweredMount::UnansweredMount(const std::string& serverPath, const std::string& mountPoint,
                                 const std::vector<std::string>& arguments, const std::string& requestLog)
    : mountPoint_(mountPoint), requestLog_(requestLog) {
    std::vector<std::string> command = {serverPath, mountPoint};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv is built before the fork and points into `command`, which outlives the child's execv.
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        problem_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    server_ = ::fork();
    if (server_ == 0) {
        // The server ends with the test process, so that no request waits on it for ever.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::execv(serverPath.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (server_ < 0) {
        problem_ = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        return;
    }
    const std::string said = readUntilMounted(fds[0]);
    ::close(fds[0]);
    mounted_ = said.find(kMountedLine) != std::string::npos;
    // When the mount is not reported the server may still run; the destructor kills it.
    if (!mounted_) problem_ = said.empty() ? "the server did not report a mount in time" : said;
}

UnansweredMount::~UnansweredMount() {
    // The server goes first: its pending requests then fail, and the mount answers with errors
    // while it is detached.
    abort();
    if (mounted_) detach();
}

std::string UnansweredMount::requests() const {
    if (requestLog_.empty()) return "";
    // Reading is capped at 1 MiB, and a failed read gives "".
    return fs::readFile(requestLog_, 1 << 20).value_or("");
}

void UnansweredMount::abort() {
    // server_ is -1 after a failed fork or an earlier abort. The reset below makes repeated calls
    // do nothing and never signals the old pid again.
    if (server_ <= 0) return;
    ::kill(server_, SIGKILL);
    while (::waitpid(server_, nullptr, 0) < 0 && errno == EINTR) {
    }
    server_ = -1;
}

// Lazily, since a process may still hold it; with fusermount3 where this process may not
// unmount by itself.
void UnansweredMount::detach() {
    // A lazy detach succeeds even while a process holds the mount. When this process may not
    // unmount, fusermount3 is tried, and failure is only reported on stderr.
    if (::umount2(mountPoint_.c_str(), MNT_DETACH) == 0) return;
    const std::string command = "fusermount3 -u -z '" + mountPoint_ + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        ::fprintf(stderr, "could not detach the FUSE mount at %s\n", mountPoint_.c_str());
}

}  // namespace klarvesta::testing
