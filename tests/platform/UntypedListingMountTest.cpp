// On a file system whose listings give no entry types (ext2 made without its "filetype"
// feature, in an image mounted through a loop device), every entry is looked at by itself. A
// FUSE file system whose server never answers, mounted inside a tree after the removal read its
// mount table, must hold neither the removal, the size measurement, the walk nor a listing:
// each finds the mount through the entry's own handle, asks it nothing and leaves it out. Each
// runs in a child with a time limit; one that is not done by then fails the test, and the server
// is killed, which frees it. Everything is mounted in a private mount namespace, where nobody
// else can ask the server anything.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/FolderReader.h"
#include "platform/MountTable.h"
#include "platform/Removal.h"
#include "platform/RemovalTarget.h"
#include "platform/TreeMeasure.h"
#include "platform/Walk.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/LoopVolume.h"
#include "support/TimedRun.h"
#include "support/UnansweredMount.h"

namespace klarvesta {
namespace {

using namespace std::chrono_literals;

// Each operation takes well under a second on this small tree; one not done by then hangs.
constexpr auto kTimeLimit = 20s;

const char* const kSilentFuseServer = testing::silentFuseServer();
constexpr const char* kMakeUntypedExt2 = "mkfs.ext2";

// A tree of two files and a folder that the server is mounted on.
struct Tree {
    std::string item;
    std::string mountPoint;
    std::int64_t fileBytes = 0;  // allocated bytes of the two files
};

Tree makeTree(const std::string& item) {
    testing::writeFile(item + "/a.txt", std::string(5000, 'a'));
    testing::writeFile(item + "/sub/b.txt", std::string(3000, 'b'));
    testing::makeDirs(item + "/hung");
    return {item, item + "/hung",
            testing::allocatedBytes(item + "/a.txt") + testing::allocatedBytes(item + "/sub/b.txt")};
}

// "" when the listing of `folder` gives no entry type at all, as the cases need.
std::string listingGivesNoTypes(const std::string& folder) {
    const fs::Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    fs::FolderReader reader(fd.get());
    fs::FolderEntry entry;
    while (reader.next(entry))
        if (entry.type != DT_UNKNOWN) return std::string("the listing gives a type for ") + entry.name;
    return fd.valid() ? "" : "could not list " + folder;
}

std::string typeName(fs::ItemType type) {
    switch (type) {
        case fs::ItemType::regular: return "file";
        case fs::ItemType::directory: return "folder";
        case fs::ItemType::symlink: return "link";
        case fs::ItemType::other: break;
    }
    return "other";
}

std::string removal(const Tree& tree, const fs::MountTable& tableBefore) {
    const std::string text = failureText(fs::removeItem(tree.item, tableBefore).failure);
    return text.find(fs::kMountPointReason) != std::string::npos ? "refused: a mount inside" : "other outcome: " + text;
}

std::string measurement(const Tree& tree, const fs::MountTable&) {
    const fs::TreeSize size = fs::measureFolderTree(tree.item, {nullptr, 0});
    return std::to_string(size.bytes) + (size.isComplete ? " complete" : " partial");
}

std::string walkedEntries(const Tree& tree, const fs::MountTable&) {
    std::string seen;
    fs::walk(tree.item, fs::WalkOptions{}, [&](const fs::WalkEntry& entry) {
        seen += entry.path.substr(tree.item.size() + 1) + " " + typeName(entry.type) +
                (entry.isMountPoint ? " mount point" : entry.info ? "" : " without info") + "; ";
        return fs::WalkAction::proceed;
    }, nullptr);
    return seen;
}

std::string listing(const Tree& tree, const fs::MountTable&) {
    std::string seen;
    for (const fs::DirEntry& entry : fs::listDirectory(tree.item).value_or(std::vector<fs::DirEntry>{}))
        seen += entry.name + " " + typeName(entry.type) + "; ";
    return seen;
}

struct Case {
    const char* label;
    std::function<std::string(const Tree&, const fs::MountTable&)> run;
    std::function<std::string(const Tree&)> expected;
};

const Case kCases[] = {
    {"removal", removal, [](const Tree&) { return "refused: a mount inside"; }},
    {"size measurement", measurement, [](const Tree& tree) { return std::to_string(tree.fileBytes) + " partial"; }},
    {"walk", walkedEntries, [](const Tree&) { return "a.txt file; hung folder mount point; sub folder; sub/b.txt file; "; }},
    {"listing", listing, [](const Tree&) { return "a.txt file; hung folder; sub folder; "; }},
};

// Runs one case on a tree of its own in `volume`; "" when it passed.
std::string runCase(const Case& c, const std::string& volume, const std::string& requestLog) {
    const Tree tree = makeTree(volume + "/" + c.label);
    if (std::string problem = listingGivesNoTypes(tree.item); !problem.empty()) return problem;
    const fs::MountTable tableBefore = fs::MountTable::read();
    auto mount = testing::UnansweredMount::withRequestLog(kSilentFuseServer, tree.mountPoint, requestLog);
    if (!mount.mounted()) return testing::skippedBecause("could not mount a FUSE file system: " + mount.problem());
    const testing::TimedRun run =
        testing::runWithTimeLimit([&] { return c.run(tree, tableBefore); }, kTimeLimit, [&] { mount.abort(); });
    const std::string label = std::string(c.label) + ": ";
    if (!run.finished)
        return label + "hung on the mount (still running after 20 s); the server was sent: " + mount.requests();
    if (run.output != c.expected(tree)) return label + run.output + "\nexpected: " + c.expected(tree);
    if (!mount.requests().empty()) return label + "the server was sent: " + mount.requests();
    if (!fs::MountTable::read().listsMountPointAt(tree.mountPoint)) return label + "the mount is no longer in its place";
    return "";
}

// The server's log shows what it is sent: a look at its mount point by name is logged (and waits
// until the server is killed).
std::string requestsAreLogged(const std::string& mountPoint, const std::string& requestLog) {
    testing::makeDirs(mountPoint);
    auto mount = testing::UnansweredMount::withRequestLog(kSilentFuseServer, mountPoint, requestLog);
    if (!mount.mounted()) return testing::skippedBecause("could not mount a FUSE file system: " + mount.problem());
    std::thread asker([&] {
        struct stat st {};
        ::lstat(mountPoint.c_str(), &st);
    });
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (mount.requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    const std::string sent = mount.requests();
    mount.abort();
    asker.join();
    return sent.empty() ? "the server logged nothing although its mount point was looked at" : "";
}

TEST(UntypedListingMount, AnUnansweredMountInATreeWithoutEntryTypesIsFoundWithoutAskingIt) {
    if (const std::string reason = testing::unansweredMountUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    if (const std::string reason = testing::LoopVolume::unavailable(kMakeUntypedExt2); !reason.empty())
        GTEST_SKIP() << reason;

    testing::TempDir dir;
    const testing::ChildReport report = testing::runInPrivateMountNamespace([&]() -> std::string {
        const std::string volume = dir / "volume";
        testing::makeDirs(volume);
        const testing::LoopVolume ext2(dir / "ext2.img", 8, {kMakeUntypedExt2, "-q", "-F", "-O", "^filetype"}, volume);
        if (!ext2.mounted()) return testing::skippedBecause("could not mount an ext2 image: " + ext2.problem());
        for (const Case& c : kCases) {
            const std::string log = dir / (std::string(c.label) + ".log");
            if (std::string problem = runCase(c, volume, log); !problem.empty()) return problem;
        }
        return requestsAreLogged(volume + "/control", dir / "control.log");
    });
    if (report.skipped) GTEST_SKIP() << report.text;
    EXPECT_TRUE(report.passed) << report.text;
}

}  // namespace
}  // namespace klarvesta
