// Removes one item permanently, checked against what it was when the program started, and
// prints the outcome on one line: "removed", "changed: <text>" or "failed: <text>". Tests run
// it under strace, to change the file system while it is held at one system call, and count
// its system calls.
#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/Removal.h"

int main(int argc, char** argv) {
    using namespace klarvesta;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
        return 2;
    }
    const auto expected = fs::itemInfo(argv[1]);
    if (!expected) {
        std::fprintf(stderr, "%s: no such item\n", argv[1]);
        return 2;
    }
    const fs::RemovalOutcome outcome = fs::removeItem(argv[1], fs::MountTable::read(), *expected);
    const char* verdict = outcome.removed() ? "removed" : outcome.changed ? "changed: " : "failed: ";
    std::printf("%s%s\n", verdict, failureText(outcome.failure).c_str());
    return 0;
}
