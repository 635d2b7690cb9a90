#pragma once
// Holding a child process at one instant of its work, the entry of its n-th system call, so
// that a test can change the file system exactly there (as another process could at that
// moment) and see what the child makes of it. The child is traced by the test process
// (ptrace), so the code under test needs no hook of its own; a test that tries every n tries
// every instant.
#include <functional>
#include <string>

namespace klarvesta::testing {

struct StoppedRun {
    bool reachedStop = false;  // the child made at least that many system calls
    bool finished = false;     // the child ran to its end
    std::string text;          // what the body returned, or what went wrong
};

// Forks a child that runs `body`; while the child is held at the entry of the `call`-th system
// call it makes after it started (counted from 1), runs `atStop` here; then lets the child
// run to its end and returns the body's text.
StoppedRun runStoppedAtSystemCall(int call, const std::function<std::string()>& body,
                                  const std::function<void()>& atStop);

}  // namespace klarvesta::testing
