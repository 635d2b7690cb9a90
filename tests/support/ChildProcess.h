#pragma once
// Test bodies that must run in a process of their own: under a lowered resource limit, or in a
// private mount namespace whose mounts vanish with it. The body reports through the child's
// exit status and a pipe: an empty text when it passed, else what went wrong.
#include <functional>
#include <string>

namespace klarvesta::testing {

struct ChildReport {
    bool passed = false;
    bool skipped = false;  // the child could not set up what the test needs; `text` says why
    std::string text;      // the failure or the reason for the skip
};

// Everything that can be read from `fd` until its end.
std::string readAll(int fd);

// What `body` returns, or the exception that ended it.
std::string textOf(const std::function<std::string()>& body);

// What a body returns when it finds that it cannot set up what its test needs: the child then
// reports `skipped`, with `reason` as its text.
std::string skippedBecause(const std::string& reason);

// Runs `body` in a forked child; its text is its verdict ("" = passed).
ChildReport runInChild(const std::function<std::string()>& body);

// The same under another user and group id (the child drops every supplementary group); the
// caller must be root.
ChildReport runInChildAsUser(unsigned uid, unsigned gid, const std::function<std::string()>& body);

// The same inside a new mount namespace in which every mount is private, so that bind mounts
// made by the body are seen by nobody else and disappear when it ends. A user who may not make
// one gets it inside a new user namespace, as root of that namespace (files of the user then
// show as owned by uid 0 there). Skipped, with the reason, when neither can be made.
ChildReport runInPrivateMountNamespace(const std::function<std::string()>& body);

// Bind-mounts the folder `source` onto `target` (inside such a namespace); "" or the error.
std::string bindMount(const std::string& source, const std::string& target);

}  // namespace klarvesta::testing

// Runs `body` in a private mount namespace and turns its report into a test outcome.
#define KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE(body)                                              \
    do {                                                                                       \
        const auto report_ = ::klarvesta::testing::runInPrivateMountNamespace(body);           \
        if (report_.skipped) GTEST_SKIP() << "private mount namespace unavailable: " << report_.text; \
        EXPECT_TRUE(report_.passed) << report_.text;                                           \
    } while (false)
