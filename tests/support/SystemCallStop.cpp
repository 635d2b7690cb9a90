/*
 * Forks a child that stops itself under its parent's trace. The parent resumes it one system-call
 * stop at a time until the entry of the chosen call, runs the callback there, then detaches. The
 * child writes its text to a pipe, which the parent reads to its end before it reaps the child.
 * Signals the child gets on the way are passed on to it.
 */
#include "support/SystemCallStop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Descriptor.h"
#include "support/ChildProcess.h"

namespace klarvesta::testing {
namespace {

constexpr int kSyscallStop = SIGTRAP | 0x80;

[[noreturn]] void runChild(int report, const std::function<std::string()>& body) {
    // Exit status 2 means the trace could not be set up. The SIGSTOP hands control to the parent,
    // so it can set its trace options before the body's first system call.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(2);
    ::raise(SIGSTOP);
    fs::Descriptor(report).writeAll(textOf(body));
    ::_exit(0);
}

// Resumes the traced child until the entry of its `call`-th system call; true when it got
// there, false when it ended first (then `status` is its end).
bool runToSystemCall(pid_t child, int call, int& status) {
    int entries = 0;
    int signal = 0;
    while (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) == 0) {
        signal = 0;
        if (::waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) return false;
        // With PTRACE_O_TRACESYSGOOD, a system-call stop reports SIGTRAP with 0x80 set, unlike a
        // real SIGTRAP. Any other stop signal is handed back to the child on the next resume.
        if (WSTOPSIG(status) != kSyscallStop) {
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) return false;
        // Each system call stops once at entry and once at exit, and only entries are counted, so
        // call 3 stops at the third entry.
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && ++entries == call) return true;
    }
    return false;
}

}  // namespace

StoppedRun runStoppedAtSystemCall(int call, const std::function<std::string()>& body,
                                  const std::function<void()>& atStop) {
    StoppedRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {false, false, std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child < 0) return {false, false, std::string("fork: ") + std::strerror(errno)};
    if (child == 0) {
        ::close(fds[0]);
        runChild(fds[1], body);
    }
    ::close(fds[1]);
    fs::Descriptor report(fds[0]);
    int status = 0;
    bool ended = true;
    if (::waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        run.reachedStop = runToSystemCall(child, call, status);
        if (run.reachedStop) atStop();
        ended = !WIFSTOPPED(status);
        // Detaching lets the child finish untraced; a child that already ended has its final
        // status in `status` and is not waited for again.
        if (!ended) ::ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    }
    // The pipe is read before reaping, so a child with much to write does not block on a full
    // pipe; reading stops at 1 MiB.
    report.readAll(run.text, 1 << 20);
    if (!ended) ::waitpid(child, &status, 0);
    run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.finished && run.text.empty()) run.text = "the child did not run to its end";
    return run;
}

}  // namespace klarvesta::testing
