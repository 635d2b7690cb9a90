#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/TreeMeasure.h"
#include "platform/WorkerPool.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using fs::TreeSize;
using testing::allocatedBytes;
using testing::makeAllocatedFile;
using testing::makeDirs;
using testing::TempDir;

// Runs `body` in a child process with a private mount namespace, so that its mounts are seen
// by nobody else and vanish with it. Returns what `body` wrote, or "skip: <reason>" when no
// private namespace could be made.
template <typename Body>
std::string inPrivateMountNamespace(Body body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "skip: pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string out;
        if (::unshare(CLONE_NEWNS) != 0) {
            out = std::string("skip: unshare(CLONE_NEWNS): ") + std::strerror(errno);
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            out = std::string("skip: making mounts private: ") + std::strerror(errno);
        } else {
            out = body();
        }
        (void)!::write(pipeFds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

std::string describe(TreeSize size) { return std::to_string(size.bytes) + (size.isComplete ? " complete" : " partial"); }

TEST(TreeMeasureMount, AMountInsideTheTreeIsNotEnteredAndMakesTheResultPartial) {
    TempDir dir;
    makeAllocatedFile(dir / "elsewhere/big", 5'000'000);
    std::int64_t bytes = 0;
    for (int i = 0; i < 40; ++i) {
        makeAllocatedFile(dir / ("tree/d" + std::to_string(i) + "/f"), 3000 + i);
        bytes += allocatedBytes(dir / ("tree/d" + std::to_string(i) + "/f"));
    }
    makeDirs(dir / "tree/d3/cache/mounted");
    makeDirs(dir / "tree/top");

    const std::string measured = inPrivateMountNamespace([&] {
        for (const char* target : {"tree/d3/cache/mounted", "tree/top"})
            if (::mount((dir / "elsewhere").c_str(), (dir / target).c_str(), nullptr, MS_BIND, nullptr) != 0)
                return std::string("skip: bind mount: ") + std::strerror(errno);
        platform::WorkerPool pool(3);
        return describe(fs::measureFolderTree(dir / "tree", {nullptr, 0})) + " / " +
               describe(fs::measureFolderTree(dir / "tree", {&pool, 1})) + " / " +
               describe(fs::measureFolderTree(dir / "tree/top", {&pool, 1}));
    });
    if (measured.rfind("skip: ", 0) == 0) GTEST_SKIP() << measured.substr(6);
    // The tree without the mounts' contents, partial, either way; the mount itself when asked for.
    const std::string partial = describe({bytes, false});
    EXPECT_EQ(measured, partial + " / " + partial + " / " + describe({allocatedBytes(dir / "elsewhere/big"), true}));
}

}  // namespace
}  // namespace klarvesta
