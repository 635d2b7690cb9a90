// A file system whose server never answers, mounted on a target or inside it while the cleanup
// runs (after the run read its mount table), must not hold the cleanup: the mount is found
// without asking that file system anything, the finding is refused, and the next finding is
// still removed. The cleanup runs in a child process that stops at a hook (the lock taken just
// before the item's checks, or the removal itself) and asks this process to mount there. A run
// that has not ended within the time limit fails the test; the servers are then killed, which
// frees whatever waits on them.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/RemovalTarget.h"
#include "support/ChildProcess.h"
#include "support/CleanupFixtures.h"
#include "support/UnansweredMount.h"

namespace klarvesta {
namespace {

using namespace std::chrono_literals;

// Two findings take well under a second; a run that is not done by then hangs.
constexpr auto kTimeLimit = 20s;

const char* const kSilentFuseServer = testing::silentFuseServer();

constexpr const char* kIncompleteMeasurement = "Some files could not be inspected. Check permissions and rescan.";

// The pipes between this process and the child that runs the cleanup: the child asks for a
// mount at a path, is told when it is there, and at its end writes what the run gave.
struct Channel {
    int request[2] = {-1, -1};
    int reply[2] = {-1, -1};
    int result[2] = {-1, -1};

    bool open() { return ::pipe(request) == 0 && ::pipe(reply) == 0 && ::pipe(result) == 0; }
    void closeAll() {
        for (int* pipe : {request, reply, result})
            for (int i : {0, 1})
                if (pipe[i] >= 0) ::close(std::exchange(pipe[i], -1));
    }
};

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// In the child: asks the test process to mount at `path`, and waits until it did.
void askForMount(const Channel& channel, const std::string& path) {
    writeAll(channel.request[1], path + "\n");
    char answer = 0;
    while (::read(channel.reply[0], &answer, 1) < 0 && errno == EINTR) {
    }
}

// The run's outcome as lines: "E <error>" and "S <removed path>".
std::string resultLines(const CleanupResult& result) {
    std::string text;
    for (const auto& error : result.errors) text += "E " + error + "\n";
    for (const auto& path : result.succeededPaths) text += "S " + path + "\n";
    return text;
}

// What the test process saw of the child.
struct ServedRun {
    bool finished = false;
    std::string result;       // the child's result lines
    std::string mountTrouble;  // why a mount that the child asked for could not be made
};

class CleanerUnansweredMount : public testing::CleanerTest {
protected:
    void SetUp() override {
        testing::CleanerTest::SetUp();
        if (const std::string reason = testing::unansweredMountUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    }

    // Runs `cleanup` in a child; whenever it asks, mounts a file system that never answers at
    // the path it names. Kills the servers and then the child when it does not end in time.
    ServedRun serveMounts(const std::function<CleanupResult(const Channel&)>& cleanup) {
        Channel channel;
        if (!channel.open()) return {false, "", std::string("pipe: ") + std::strerror(errno)};
        const pid_t child = ::fork();
        if (child == 0) {
            writeAll(channel.result[1], resultLines(cleanup(channel)));
            ::_exit(0);
        }
        ::close(std::exchange(channel.request[1], -1));
        ::close(std::exchange(channel.result[1], -1));
        ServedRun run = serveUntilEnd(channel);
        if (!run.finished) {
            for (auto& mount : mounts) mount->abort();
            ::kill(child, SIGKILL);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        channel.closeAll();
        return run;
    }

    std::vector<std::unique_ptr<testing::UnansweredMount>> mounts;

private:
    ServedRun serveUntilEnd(Channel& channel) {
        ServedRun run;
        const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return run;
            pollfd ready[2] = {{channel.request[0], POLLIN, 0}, {channel.result[0], POLLIN, 0}};
            if (::poll(ready, 2, static_cast<int>(left.count())) <= 0) continue;
            if (ready[1].revents != 0) {
                run.result = testing::readAll(channel.result[0]);
                run.finished = true;
                return run;
            }
            if (ready[0].revents != 0) mountAsked(channel, run);
        }
    }

    void mountAsked(Channel& channel, ServedRun& run) {
        char buffer[4096];
        const ssize_t n = ::read(channel.request[0], buffer, sizeof buffer);
        if (n <= 0) {
            ::close(std::exchange(channel.request[0], -1));
            return;
        }
        const std::string path(buffer, static_cast<std::size_t>(n) - 1);
        mounts.push_back(std::make_unique<testing::UnansweredMount>(kSilentFuseServer, path));
        if (!mounts.back()->mounted()) run.mountTrouble = mounts.back()->problem();
        writeAll(channel.reply[1], "+");
    }
};

// When the mount is made: as the target's lock is taken, just before its checks look at it, or
// as its removal starts, after every check passed.
enum class Moment { beforeChecks, beforeRemoval };

struct Case {
    const char* label;
    RemovalMethod method;
    bool inside;  // on a folder inside the target rather than on the target
    Moment moment;
    const char* refusal;  // found in the target's error line
};

TEST_F(CleanerUnansweredMount, AMountMadeDuringTheCleanupIsRefusedInBoundedTimeAndTheNextFindingRemoved) {
    const Case cases[] = {
        {"on the target before its checks, permanent", RemovalMethod::permanent, false, Moment::beforeChecks,
         fs::kMountPointReason},
        {"on the target before its checks, Trash", RemovalMethod::trash, false, Moment::beforeChecks,
         fs::kMountPointReason},
        {"on the target before its removal, permanent", RemovalMethod::permanent, false, Moment::beforeRemoval,
         fs::kMountPointReason},
        {"on the target before its removal, Trash", RemovalMethod::trash, false, Moment::beforeRemoval,
         fs::kMountPointReason},
        // The fresh measurement does not enter it, so it is incomplete.
        {"inside the target before its checks", RemovalMethod::permanent, true, Moment::beforeChecks,
         kIncompleteMeasurement},
        {"inside the target before its removal", RemovalMethod::permanent, true, Moment::beforeRemoval,
         fs::kMountPointReason},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string suffix = std::to_string(++number);
        FolderItem held = folder("Held" + suffix);
        const FolderItem other = folder("Other" + suffix);
        if (c.inside) {
            testing::writeFile(held.path + "/inner/kept.txt", "kept");
            held.snapshot = FileSnapshot::capture(held.path);  // as the scan saw it
        }
        const std::string mountPoint = c.inside ? held.path + "/inner" : held.path;

        testing::RemovalAnswers hooked = operations;
        auto atTarget = [&](const Channel& channel, const std::string& path) {
            if (path == held.path) askForMount(channel, mountPoint);
        };
        const ServedRun run = serveMounts([&](const Channel& channel) {
            if (c.moment == Moment::beforeChecks) {
                hooked.lockTarget = [&, real = operations.lockTarget](const std::string& path) {
                    atTarget(channel, path);
                    return real(path);
                };
            } else {
                auto hook = [&](const testing::RemovalAnswers::Removal& real) {
                    return [&, real](const std::string& path, const fs::ItemInfo& expected,
                                     const fs::MountTable& table) {
                        atTarget(channel, path);
                        return real(path, expected, table);
                    };
                };
                hooked.removePermanently = hook(operations.removePermanently);
                hooked.moveToTrash = hook(operations.moveToTrash);
            }
            const Cleaner cleaner(engineRechecks(), std::make_shared<testing::ScriptedRemovalOperations>(hooked));
            return cleaner.remove({held, other}, c.method, false, {});
        });
        if (!run.mountTrouble.empty()) GTEST_SKIP() << "could not mount a FUSE file system: " << run.mountTrouble;

        ASSERT_TRUE(run.finished) << c.label << ": the cleanup hung on the mount (still running after "
                                  << kTimeLimit.count() << " s)";
        std::istringstream lines(run.result);
        std::string error, removed;
        std::getline(lines, error);
        std::getline(lines, removed);
        EXPECT_EQ(error.rfind("E Held" + suffix + ": ", 0), 0u) << c.label << ":\n" << run.result;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << c.label << ":\n" << run.result;
        EXPECT_EQ(removed, "S " + other.path) << c.label << ":\n" << run.result;
        EXPECT_EQ(mounts.size(), 1u) << c.label;
        mounts.clear();
        EXPECT_TRUE(fs::exists(mountPoint)) << c.label << ": what the mount covered must be left";
    }
}

}  // namespace
}  // namespace klarvesta
