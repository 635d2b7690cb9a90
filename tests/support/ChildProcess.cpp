/*
 * Runs test bodies in forked children and turns each child's exit code and piped text into a
 * ChildReport. Every public runner goes through forkAndRun, whose child lambda first sets up its
 * surroundings (another user, or a private mount namespace) and then hands the body to verdict.
 * verdict maps the body's text to exit code 0 (passed, empty text), 77 (skipped, the text began
 * with the skip mark) or 1 (failed). A setup step that cannot be done reports skipped in the
 * mount-namespace runner but failed in the user runner.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string_view>

namespace klarvesta::testing {
namespace {

// The child's exit codes. forkAndRun maps 0 to passed and 77 to skipped, and any other code, 1
// included, leaves both flags false.
constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kSkipped = 77;

// Loops because write may take only part of the text. It gives up silently on an error or a
// zero-byte write, so the parent then reads a shortened text.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Forks; the child runs `child`, which answers its exit code and text.
ChildReport forkAndRun(const std::function<int(std::string&)>& child) {
    int fds[2];
    if (::pipe(fds) != 0) return {false, false, std::string("pipe: ") + std::strerror(errno)};
    const pid_t pid = ::fork();
    if (pid < 0) return {false, false, std::string("fork: ") + std::strerror(errno)};
    if (pid == 0) {
        ::close(fds[0]);
        std::string text;
        // Stays kFailed when the body throws. Only std::exception is caught, and _exit ends the
        // child without running atexit handlers or static destructors.
        int code = kFailed;
        try {
            code = child(text);
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
        }
        writeAll(fds[1], text);
        ::_exit(code);
    }
    ::close(fds[1]);
    // The write end was closed just before, so this read ends when the child exits and its write
    // end closes. Reading before waitpid keeps a child whose text is larger than the pipe holds
    // from blocking forever in write.
    std::string text = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    // Retries a waitpid that a signal interrupted.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal counts as neither passed nor skipped, and whatever it wrote
    // before is appended.
    if (!WIFEXITED(status)) return {false, false, "child ended by signal " + std::to_string(WTERMSIG(status)) + " " + text};
    const int code = WEXITSTATUS(status);
    return {code == kPassed, code == kSkipped, text};
}

// Writes `text` to a file of /proc/self; false when it cannot be written whole.
bool writeProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A single write is used because a /proc map file takes its whole line in one write, so a
    // partial write counts as failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// A new mount namespace. Without the right to make one (a user other than root), a new user
// namespace in which this user is root is made with it, which grants that right over the new
// mount namespace only. False, with the reason in `text`, when neither can be made.
bool enterPrivateMountNamespace(std::string& text) {
    // A plain mount namespace is tried first, which needs CAP_SYS_ADMIN.
    if (::unshare(CLONE_NEWNS) == 0) return true;
    // Saved because the next unshare overwrites errno, and both reasons go into the text.
    const int refused = errno;
    // Read before the user namespace exists, because inside it getuid and getgid report the
    // overflow id until the maps are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        text = std::string("unshare(CLONE_NEWNS): ") + std::strerror(refused) +
               "; unshare(CLONE_NEWUSER | CLONE_NEWNS): " + std::strerror(errno);
        return false;
    }
    // setgroups must be denied before an unprivileged process may write gid_map. Each map line "0
    // <outer id> 1" makes id 0 in the namespace stand for the outer id, one id long; for example,
    // uid 1000 gives "0 1000 1".
    if (!writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        text = std::string("mapping the user into the new user namespace: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Begins the text of a body that skips its test.
constexpr std::string_view kSkipMark = "skipped: ";

int verdict(const std::function<std::string()>& body, std::string& text) {
    text = body();
    // rfind at position 0 only tests for a prefix. For example, "skipped: no loop devices" becomes
    // the text "no loop devices" with code 77.
    if (text.rfind(kSkipMark, 0) == 0) {
        text.erase(0, kSkipMark.size());
        return kSkipped;
    }
    return text.empty() ? kPassed : kFailed;
}

}  // namespace

// Only std::exception is turned into text; any other exception propagates.
std::string textOf(const std::function<std::string()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

std::string skippedBecause(const std::string& reason) { return std::string(kSkipMark) + reason; }

// Stops at end of file (read returns 0) or at any error other than EINTR; an interrupted read is
// retried.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

ChildReport runInChild(const std::function<std::string()>& body) {
    // body is captured by reference, which stays valid because the child runs it before forkAndRun
    // returns.
    return forkAndRun([&](std::string& text) { return verdict(body, text); });
}

ChildReport runInChildAsUser(unsigned uid, unsigned gid, const std::function<std::string()>& body) {
    return forkAndRun([&](std::string& text) {
        // The groups and group id are changed while still root, because after setresuid to a
        // non-root uid the process can no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
            text = std::string("changing the user id: ") + std::strerror(errno);
            return kFailed;
        }
        return verdict(body, text);
    });
}

ChildReport runInPrivateMountNamespace(const std::function<std::string()>& body) {
    return forkAndRun([&](std::string& text) {
        if (!enterPrivateMountNamespace(text)) return kSkipped;
        // Recursively marks every mount private, so bind mounts made by the body do not propagate
        // back into the parent's namespace through shared mounts.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            text = std::string("making the mounts private: ") + std::strerror(errno);
            return kSkipped;
        }
        return verdict(body, text);
    });
}

std::string bindMount(const std::string& source, const std::string& target) {
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0) return "";
    return "bind mount of " + source + " onto " + target + ": " + std::strerror(errno);
}

}  // namespace klarvesta::testing
