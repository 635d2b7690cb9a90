#pragma once
// A program run under strace with one system call held at its entry for a while, so that a
// test can change the file system at exactly that instant, between what the program checked
// and what it does next.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace klarvesta::testing {

struct HeldCall {
    std::string syscall;   // "unlinkat", "openat" or "renameat2"
    std::string pathArg;   // only calls whose path argument is exactly this; empty for any
    std::chrono::milliseconds hold{3000};
};

class HeldProgram {
public:
    // Starts `argv` (argv[0] an absolute path) under strace; the first call that matches
    // `call` is held at its entry. What the program prints on stdout is kept.
    HeldProgram(const std::vector<std::string>& argv, HeldCall call);
    ~HeldProgram();
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    // Waits until the program sits at the held call; "" or why it never got there.
    std::string waitUntilHeld();
    // The path of the folder handle given as the held call's first argument (an *at call's
    // folder), as the kernel names it now.
    std::string heldFolder() const;
    // Waits for the program to end; what it printed, with its exit status when not 0.
    std::string finish();

private:
    HeldCall call_;
    pid_t strace_ = -1;
    pid_t program_ = -1;
    int output_ = -1;
    std::vector<std::string> heldArgs_;
};

// Why a held program cannot run here, or "" when it can (strace must be installed).
std::string heldProgramUnavailable();

}  // namespace klarvesta::testing
