/*
 * Runs a program under strace so that one chosen system call is delayed on entry, letting a test
 * act while the program sits in it. The constructor starts strace with the program's standard
 * output on a pipe. waitUntilHeld finds the traced process through /proc TracerPid lines and polls
 * /proc/<pid>/syscall until it shows the chosen call, and the chosen path when one is given.
 * heldFolder then resolves the call's first argument as a descriptor, and finish collects the
 * output and strace's status; the destructor kills both processes when strace is still known.
 */
#include "support/HeldProgram.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"

namespace klarvesta::testing {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(2);
constexpr auto kReachTimeout = std::chrono::seconds(60);

long syscallNumber(const std::string& name) {
    // Only these three calls are known. Any other name gives -1, which never matches, so
    // waitUntilHeld then runs until the program ends or the timeout passes.
    if (name == "unlinkat") return SYS_unlinkat;
    if (name == "openat") return SYS_openat;
    if (name == "renameat2") return SYS_renameat2;
    return -1;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number and arguments of the system call `pid` sits in, as /proc gives them (hexadecimal
// arguments); empty while it runs in user space or once it is gone.
std::vector<std::string> syscallFields(pid_t pid) {
    std::istringstream line(readText("/proc/" + std::to_string(pid) + "/syscall"));
    std::vector<std::string> fields;
    for (std::string field; line >> field;) fields.push_back(field);
    // Fewer than three fields means the file was empty or unreadable, as it is for a process that
    // is gone.
    if (fields.size() < 3 || fields[0] == "running") return {};
    return fields;
}

// The NUL-terminated string at `address` in the memory of `pid`.
std::string stringAt(pid_t pid, unsigned long address) {
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[4096];
    // Reads at most 4096 bytes from the address, so a longer string is cut there; a failed read
    // gives an empty string.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(address));
    ::close(fd);
    if (n <= 0) return {};
    return std::string(buffer, ::strnlen(buffer, static_cast<std::size_t>(n)));
}

// The process that `tracer` traces (strace may start it through a child of its own that
// ends at once), or -1 while there is none.
pid_t tracedBy(pid_t tracer) {
    // The tab and trailing newline make the match exact: tracer 12 matches "TracerPid:\t12\n" but
    // not the line for tracer 123.
    const std::string line = "TracerPid:\t" + std::to_string(tracer) + "\n";
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return -1;
    pid_t traced = -1;
    while (const dirent* entry = ::readdir(proc)) {
        // Entries of /proc whose names are not numbers give 0 from atoi and are passed over.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        const std::string folder = "/proc/" + std::string(entry->d_name);
        if (pid > 0 && readText(folder + "/status").find(line) != std::string::npos &&
            readText(folder + "/comm") != "strace\n") {
            traced = pid;
            break;
        }
    }
    ::closedir(proc);
    return traced;
}

// True when strace can trace a program here (ptrace may be refused in a sandbox).
bool straceCanTrace() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execlp("strace", "strace", "-qq", "-o", "/dev/null", "true", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // Succeeds only if strace ran true to exit status 0. A refused ptrace makes strace fail, and a
    // strace that cannot be executed gives 127.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string heldProgramUnavailable() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    bool installed = false;
    // Looks for strace on PATH, the same search that execvp uses later.
    for (std::string folder; std::getline(folders, folder, ':') && !installed;)
        installed = !folder.empty() && ::access((folder + "/strace").c_str(), X_OK) == 0;
    if (!installed) return "strace is not installed";
    // Static, so the trial trace runs only once per test binary.
    static const bool canTrace = straceCanTrace();
    return canTrace ? "" : "strace cannot trace a program here (ptrace refused)";
}

HeldProgram::HeldProgram(const std::vector<std::string>& argv, HeldCall call) : call_(std::move(call)) {
    std::vector<std::string> args = {"strace", "-f", "-qq", "-o", "/dev/null"};
    // -P limits tracing and injection to calls that touch that path.
    if (!call_.pathArg.empty()) args.insert(args.end(), {"-P", call_.pathArg});
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(call_.hold).count();
    // delay_enter with when=1 delays only the first matching call, by hold in microseconds; for
    // example, a hold of 2 seconds gives delay_enter=2000000.
    args.insert(args.end(), {"-e", "inject=" + call_.syscall + ":delay_enter=" + std::to_string(micros) + ":when=1", "--"});
    args.insert(args.end(), argv.begin(), argv.end());
    std::vector<char*> pointers;
    // The pointers point into args, whose data() is writable since C++17, and args lives until
    // execvp in the child.
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd program. dup2 below makes a copy on
    // standard output without that flag, so only that copy reaches the program.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    strace_ = ::fork();
    if (strace_ == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execvp("strace", pointers.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    output_ = fds[0];
}

HeldProgram::~HeldProgram() {
    if (strace_ > 0) {
        // The traced program is killed by its own pid, found by waitUntilHeld, while only strace,
        // the direct child, is reaped here.
        if (program_ > 0) ::kill(program_, SIGKILL);
        ::kill(strace_, SIGKILL);
        ::waitpid(strace_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
}

std::string HeldProgram::waitUntilHeld() {
    if (strace_ < 0) return "strace could not be started";
    const long number = syscallNumber(call_.syscall);
    const auto deadline = std::chrono::steady_clock::now() + kReachTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // The program's pid is looked up on each pass until found, and then kept.
        if (program_ < 0) program_ = tracedBy(strace_);
        if (program_ > 0) {
            const std::vector<std::string> fields = syscallFields(program_);
            // fields[0] is the call number in decimal. fields[2] is the second argument, read as
            // hexadecimal, which is the path pointer for each of the three known calls.
            if (!fields.empty() && std::stol(fields[0]) == number &&
                (call_.pathArg.empty() || stringAt(program_, std::stoul(fields[2], nullptr, 16)) == call_.pathArg)) {
                heldArgs_ = fields;
                return "";
            }
        }
        // WNOHANG returns strace's pid once strace has exited and reaps it, so strace_ becomes -1
        // and neither finish nor the destructor waits for it again.
        if (::waitpid(strace_, nullptr, WNOHANG) == strace_) {
            strace_ = -1;
            return "the program ended before it reached " + call_.syscall + "; it printed: " + readAll(output_);
        }
        std::this_thread::sleep_for(kPoll);
    }
    return "the program did not reach " + call_.syscall + " in time";
}

std::string HeldProgram::heldFolder() const {
    if (heldArgs_.size() < 2) return {};
    // The first argument of each known call is a folder descriptor, resolved through the program's
    // /proc fd link.
    const long fd = std::stol(heldArgs_[1], nullptr, 16);
    char target[4096];
    const std::string link = "/proc/" + std::to_string(program_) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    // readlink does not NUL-terminate, so the returned length n is used.
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string HeldProgram::finish() {
    // Reads to end of file, which comes only once the program and strace have closed the pipe, so
    // this blocks until they end.
    std::string text = output_ >= 0 ? readAll(output_) : std::string();
    if (strace_ > 0) {
        int status = 0;
        while (::waitpid(strace_, &status, 0) < 0 && errno == EINTR) {
        }
        strace_ = -1;
        // status is the raw wait status, so an exit code of 1 shows as 256.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += " (exit status " + std::to_string(status) + ")";
    }
    return text;
}

}  // namespace klarvesta::testing
