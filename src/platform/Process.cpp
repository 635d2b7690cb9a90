/*
 * Runs a tool through posix_spawn with standard input and standard error on /dev/null and standard
 * output into a pipe. The parent reads that pipe to its end and only then reaps the child, so a
 * child that fills the pipe is never left blocked while the parent waits.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Descriptor.h"

extern char** environ;

namespace klarvesta::platform {
namespace {

int waitForExit(pid_t pid) {
    int status = 0;
    // Retried on EINTR; -1 stands both for a failed wait and for an end by signal.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<ProcessResult> runProcess(const std::string& executable, const std::vector<std::string>& arguments) {
    int pipeFds[2];
    // Close-on-exec keeps both ends out of the child; dup2 gives it a standard output without that
    // flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    fs::Descriptor readEnd(pipeFds[0]);
    fs::Descriptor writeEnd(pipeFds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed at once: while it stays open, the read never sees end of
    // file.
    writeEnd.reset();
    if (rc != 0) return std::nullopt;
    ProcessResult result;
    // Output up to a read error is kept; there is no limit.
    readEnd.readAll(result.output, result.output.max_size());
    readEnd.reset();
    result.exitStatus = waitForExit(pid);
    return result;
}

unsigned currentUserId() { return static_cast<unsigned>(::getuid()); }

}  // namespace klarvesta::platform
