// Another user renames the trash folder away and puts a folder of their own in its place while
// an item is being moved to the Trash. The swap is tried at every instant of the move (the
// entry of each system call it makes): the item and its information file go to a folder of
// the user's own or stay where they were, and nothing else changes, least of all in the other
// user's folder.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "platform/Trash.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/SystemCallStop.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

constexpr unsigned kOtherUser = 65534;
constexpr int kMostCalls = 5000;  // a move makes far fewer; more means the sweep went wrong
const std::string kContent = "the user's private data";

std::string failedWith(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string asOtherUser(const std::function<std::string()>& change) {
    const auto report = testing::runInChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            return failedWith("becoming user " + std::to_string(kOtherUser));
        return change();
    });
    return report.passed ? "" : report.text;
}

// The other user's swap: the folder `name` in `folder`, when there, becomes "<name>-taken", and
// a trash folder of the other user's own, open to everyone, takes its name.
std::string replaceWithOwn(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    if (::rename(path.c_str(), (path + "-taken").c_str()) != 0 && errno != ENOENT)
        return failedWith("rename " + path);
    for (const std::string& made : {path, path + "/files", path + "/info"})
        if (::mkdir(made.c_str(), 0777) != 0 || ::chmod(made.c_str(), 0777) != 0) return failedWith("mkdir " + made);
    return "";
}

struct Case {
    std::string label;
    std::string home;                          // relative to the fixture
    std::function<void(const std::string& volume)> prepare;
    std::string swapped;                       // relative to the volume: the folder the other user replaces
    std::vector<std::string> ownTrashFolders;  // relative to the volume: where the item may go
};

// The listing of the volume without the item's own place and the user's trash folders.
std::string listingOutside(const std::string& volume, const Case& c) {
    return testing::treeListing(volume, [&](const std::string& relative) {
        if (relative == "data/Cache") return true;
        for (const auto& folder : c.ownTrashFolders)
            if (relative == folder) return true;
        return false;
    });
}

bool ownedByUs(const std::string& path) {
    auto info = fs::itemInfo(path);
    return info && info->owner == ::getuid();
}

// "" when the item is where the move says it is: in one of the user's trash folders with its
// information file, or still in place after a failed move.
std::string itemAccountedFor(const std::string& volume, const Case& c, const std::string& outcome) {
    const std::string item = volume + "/data/Cache";
    if (outcome != "moved") {
        if (fs::readFile(item + "/file.txt", 100) != kContent)
            return "the move failed (" + outcome + ") but the item is gone";
        return "";
    }
    for (const auto& folder : c.ownTrashFolders) {
        const std::string trash = volume + "/" + folder;
        if (fs::readFile(trash + "/files/Cache/file.txt", 100) != kContent) continue;
        if (!ownedByUs(trash) || !ownedByUs(trash + "/files"))
            return "the item went to a folder of another user: " + trash;
        if (!fs::itemInfo(trash + "/info/Cache.trashinfo")) return "the item in " + trash + " has no information file";
        return "";
    }
    return "the move reported success but the item is in none of the user's trash folders";
}

// Sets the case up afresh inside the volume (every entry removed first).
void reset(const std::string& volume, const Case& c) {
    for (const auto& entry : std::filesystem::directory_iterator(volume)) std::filesystem::remove_all(entry.path());
    ::chmod(volume.c_str(), 0755);
    c.prepare(volume);
    testing::writeFile(volume + "/data/Cache/file.txt", kContent);
    testing::writeFile(volume + "/data/Keep.txt", "a neighbour");
}

// Moves the item to the Trash once for every instant at which the swap can happen; "" or the
// first instant that went wrong.
std::string sweep(const testing::TempDir& dir, const std::string& volume, const Case& c) {
    locations::setHome(dir / c.home);
    for (int call = 1; call <= kMostCalls; ++call) {
        reset(volume, c);
        const std::string item = volume + "/data/Cache";
        const auto expected = fs::itemInfo(item);
        const fs::MountTable mounts = fs::MountTable::read();
        std::string afterSwap, swapFailure;
        const auto run = testing::runStoppedAtSystemCall(
            call,
            [&] {
                auto outcome = trash::moveToTrash(item, mounts, expected);
                return outcome.moved() ? std::string("moved") : failureText(outcome.failure);
            },
            [&] {
                const std::string folder = paths::parent(volume + "/" + c.swapped);
                swapFailure = asOtherUser([&] { return replaceWithOwn(folder, paths::lastComponent(c.swapped)); });
                afterSwap = listingOutside(volume, c);
            });
        const std::string at = c.label + ", swap at system call " + std::to_string(call) + ": ";
        if (!run.finished) return at + "the move did not end: " + run.text;
        // Past the move's last call nothing was swapped, and the item must simply have moved.
        if (!run.reachedStop) return run.text == "moved" ? "" : at + "without a swap the move failed: " + run.text;
        if (!swapFailure.empty()) return at + "the other user's swap failed: " + swapFailure;
        if (listingOutside(volume, c) != afterSwap)
            return at + "something outside the item and the user's trash changed (outcome: " + run.text +
                   ")\nafter the swap:\n" + afterSwap + "after the move:\n" + listingOutside(volume, c);
        if (auto problem = itemAccountedFor(volume, c, run.text); !problem.empty()) return at + problem;
    }
    return c.label + ": the move never ended its system calls";
}

TEST(TrashSwap, AnotherUsersSwapAtAnyInstantNeverReceivesTheItem) {
    if (!testing::runningAsRoot())
        GTEST_SKIP() << "needs root: the other user's swap runs under uid " << kOtherUser
                     << " and the volume is a bind mount";
    if (!testing::runStoppedAtSystemCall(1, [] { return std::string(); }, [] {}).reachedStop)
        GTEST_SKIP() << "this process may not trace its children (ptrace), so no instant can be held";
    const std::string uid = std::to_string(::getuid());
    const Case cases[] = {
        {"a shared .Trash that belongs to another user", "home",
         [](const std::string& volume) {
             testing::makeDirs(volume + "/.Trash");
             ::chown((volume + "/.Trash").c_str(), kOtherUser, kOtherUser);
             ::chmod((volume + "/.Trash").c_str(), 01777);
         },
         ".Trash/" + uid, {".Trash/" + uid + "-taken", ".Trash-" + uid}},
        {"a volume top open to everyone without the sticky bit", "home",
         [](const std::string& volume) { ::chmod(volume.c_str(), 0777); }, ".Trash-" + uid,
         {".Trash-" + uid + "-taken"}},
        {"a home data folder open to everyone", "volume/home",
         [](const std::string& volume) {
             testing::makeDirs(volume + "/home/.local/share");
             ::chmod((volume + "/home/.local/share").c_str(), 0777);
         },
         "home/.local/share/Trash", {"home/.local/share/Trash-taken"}},
    };
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    testing::makeDirs(dir / "home");
    testing::makeDirs(dir / "volume-disk");
    testing::makeDirs(dir / "volume");
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        // The volume is a file system of its own, so its items do not go to the home trash
        // (except in the case whose home lies on it).
        if (auto failure = testing::bindMount(dir / "volume-disk", dir / "volume"); !failure.empty()) return failure;
        for (const auto& c : cases)
            if (auto failure = sweep(dir, dir / "volume", c); !failure.empty()) return failure;
        return "";
    });
}

}  // namespace
}  // namespace klarvesta
