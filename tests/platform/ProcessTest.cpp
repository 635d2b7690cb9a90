/*
 * Tests runProcess, which starts an executable by absolute path with arguments passed as given. It
 * returns the standard output and exit status, or nothing when the process cannot start. Output
 * larger than a pipe buffer is read in full, standard input is empty, and a process killed by a
 * signal reports -1.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Process.h"

namespace klarvesta {
namespace {

TEST(Process, CollectsStandardOutputAndExitStatus) {
    auto result = platform::runProcess("/bin/sh", {"-c", "printf 'out\\n'; printf 'err' >&2; exit 3"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, "out\n");  // standard error is discarded
    EXPECT_EQ(result->exitStatus, 3);
}

TEST(Process, ArgumentsArePassedVerbatimWithoutAShell) {
    auto result = platform::runProcess("/bin/echo", {"a b", "$HOME", "*"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, "a b $HOME *\n");
    EXPECT_EQ(result->exitStatus, 0);
}

TEST(Process, ReadsOutputLargerThanThePipeBuffer) {
    // Three million bytes is well past a pipe buffer, so the output must be read while the child
    // is still writing.
    auto result = platform::runProcess("/bin/sh", {"-c", "head -c 3000000 /dev/zero"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output.size(), 3'000'000u);
    EXPECT_EQ(result->exitStatus, 0);
}

TEST(Process, StandardInputIsEmpty) {
    // cat ends at once only because its standard input is already at end of file.
    auto result = platform::runProcess("/bin/cat", {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, "");
    EXPECT_EQ(result->exitStatus, 0);
}

TEST(Process, AProcessKilledBySignalHasNoExitStatus) {
    auto result = platform::runProcess("/bin/sh", {"-c", "kill -9 $$"});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitStatus, -1);
}

TEST(Process, AMissingOrRelativeExecutableCannotStart) {
    EXPECT_FALSE(platform::runProcess("/nonexistent/tool", {}));
    EXPECT_FALSE(platform::runProcess("", {}));
    EXPECT_FALSE(platform::runProcess("/etc/passwd", {}));  // not executable
    // currentUserId must agree with getuid.
    EXPECT_EQ(platform::currentUserId(), ::getuid());
}

}  // namespace
}  // namespace klarvesta
