/*
 * Runs a child with its stdout on a pipe and polls the pipe and the child's exit together until
 * the child ends or the limit passes. On timeout it calls the release hook, then kills and reaps
 * the child. The two public overloads differ only in what the child does: exec a program, or write
 * a function's text and exit.
 */
#include "support/TimedRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Descriptor.h"
#include "support/ChildProcess.h"

namespace klarvesta::testing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& args, int outFd) {
    ::dup2(outFd, STDOUT_FILENO);
    // stderr goes to /dev/null only when opening it succeeds. The descriptors dup2 makes are not
    // close-on-exec, so stdout survives execv while the pipe's original ends close; a failed exec
    // exits with 127.
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads what is ready on `fd` into `out`; false at end of file.
bool drain(int fd, std::string& out) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
    // EINTR counts as still open, so the caller reads again; a read of 0 or any other error ends
    // the stream.
    return n > 0 || (n < 0 && errno == EINTR);
}

// Forks a child that runs `child` with the write end of the output pipe, and waits for it.
TimedRun runChildWithTimeLimit(const std::function<void(int outFd)>& child, std::chrono::milliseconds limit,
                               const std::function<void()>& release) {
    TimedRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return run;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return run;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        child(fds[1]);
        ::_exit(127);
    }
    ::close(fds[1]);
    run.started = true;

    // Read while waiting, so that a child with much to say never blocks on a full pipe.
    bool open = true;
    bool exited = false;
    int status = 0;
    while (!exited && Clock::now() < start + limit) {
        pollfd ready{fds[0], POLLIN, 0};
        // After end of file the pipe has nothing more to give, so the loop only sleeps 10 ms
        // between exit checks.
        if (!open) ::usleep(10'000);
        else if (::poll(&ready, 1, 50) > 0) open = drain(fds[0], run.output);
        exited = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!exited) {
        // release runs before the kill because the child may be beyond SIGKILL's reach until it is
        // freed.
        if (release) release();
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // elapsed is taken before the final drain, so it covers only the run. A killed child's pipe is
    // not read any further.
    run.elapsed = Clock::now() - start;
    while (exited && open) open = drain(fds[0], run.output);
    ::close(fds[0]);
    run.finished = exited;
    // A child killed at the limit or ended by a signal keeps exitStatus at -1.
    if (exited && WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    return run;
}

}  // namespace

TimedRun runWithTimeLimit(const std::string& program, const std::vector<std::string>& args,
                          std::chrono::milliseconds limit, const std::function<void()>& release) {
    return runChildWithTimeLimit([&](int outFd) { execChild(program, args, outFd); }, limit, release);
}

TimedRun runWithTimeLimit(const std::function<std::string()>& body, std::chrono::milliseconds limit,
                          const std::function<void()>& release) {
    return runChildWithTimeLimit(
        [&](int outFd) {
            // _exit skips the forked copy's destructors and atexit handlers.
            fs::Descriptor(outFd).writeAll(textOf(body));
            ::_exit(0);
        },
        limit, release);
}

}  // namespace klarvesta::testing
