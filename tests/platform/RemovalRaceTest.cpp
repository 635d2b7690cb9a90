// Another process changing the file system while a permanent removal runs. The removal runs as
// a program of its own under strace, held at one system call while the test makes its change,
// so that the change lands at exactly that instant. Attacks of another user run under that
// user's id.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RemovalTarget.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/HeldProgram.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using testing::HeldCall;
using testing::HeldProgram;
using testing::TempDir;

constexpr unsigned kOtherUser = 65534;  // nobody

std::vector<std::string> removal(const std::string& path) { return {KLARVESTA_REMOVE_ITEM, path}; }

void giveToOtherUser(const std::string& path) {
    ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path << ": " << std::strerror(errno);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (auto entries = fs::listDirectory(folder))
        for (const auto& entry : *entries) names.push_back(entry.name);
    return names;
}

// What another user with write access to `folder` does: every entry there that may hold the
// target (its name, or a name the removal gave it) is exchanged with `outsideItem`. Returns
// what it did.
std::string exchangeWithOutside(const std::string& folder, const std::string& targetName,
                                const std::string& outsideItem) {
    std::string done;
    for (const std::string& name : namesIn(folder)) {
        if (name != targetName && !name.starts_with(".klarvesta")) continue;
        const std::string path = folder + "/" + name;
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, outsideItem.c_str(), RENAME_EXCHANGE) == 0)
            done += "exchanged " + name + "; ";
        else
            done += "could not exchange " + name + ": " + std::strerror(errno) + "; ";
    }
    return done.empty() ? "found nothing to exchange" : done;
}

// A listing without the lines of the removal's own staging folder.
std::string withoutStaging(const std::string& listing) {
    std::istringstream lines(listing);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("/.klarvesta-removing-") == std::string::npos) kept += line + "\n";
    return kept;
}

TEST(RemovalRace, AnotherUserExchangingTheNameBeforeTheUnlinkReachesNothingOutside) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "the attacker runs as another user, which needs root";
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    for (bool folder : {false, true}) {
        const std::string label = folder ? "folder" : "file";
        TempDir dir;
        testing::setMode(dir.path(), 0755);
        const std::string shared = dir / "shared";
        const std::string outside = dir / "outside";
        const std::string target = shared + (folder ? "/cache" : "/cache.bin");
        const std::string outsideItem = outside + (folder ? "/keep" : "/precious.txt");
        if (folder) {
            // A shared cache folder anyone may write to, and an outside folder told apart by its mode.
            testing::makeDirs(target);
            testing::setMode(target, 0777);
            testing::makeDirs(outsideItem);
            testing::setMode(outsideItem, 01777);
        } else {
            testing::writeFile(target, "cache");
            testing::writeFile(outsideItem, "keep me");
        }
        giveToOtherUser(shared);
        giveToOtherUser(outside);
        const std::string before = testing::treeListing(outside);

        HeldProgram run(removal(target), HeldCall{"unlinkat", ""});
        ASSERT_EQ(run.waitUntilHeld(), "") << label;
        const testing::ChildReport attack = testing::runInChildAsUser(kOtherUser, kOtherUser, [&] {
            return exchangeWithOutside(shared, paths::lastComponent(target), outsideItem);
        });
        const std::string outcome = run.finish();

        EXPECT_EQ(testing::treeListing(outside), before) << label << "; the attacker " << attack.text;
        EXPECT_EQ(outcome, "removed\n") << label;
        // Neither the target nor a folder of the removal is left.
        EXPECT_EQ(testing::treeListing(shared), "") << label;
    }
}

TEST(RemovalRace, AFolderSwappedInBeforeTheMoveGoesBackAndIsRefused) {
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    TempDir dir;
    testing::writeFile(dir / "data/cache/scanned.txt", "scanned");
    testing::writeFile(dir / "outside/precious.txt", "keep me");

    HeldProgram run(removal(dir / "data/cache"), HeldCall{"renameat2", ""});
    ASSERT_EQ(run.waitUntilHeld(), "");
    ASSERT_EQ(::rename((dir / "data/cache").c_str(), (dir / "data/cache-away").c_str()), 0);
    ASSERT_EQ(::rename((dir / "outside").c_str(), (dir / "data/cache").c_str()), 0);
    const std::string afterSwap = withoutStaging(testing::treeListing(dir.path()));
    const std::string outcome = run.finish();

    EXPECT_EQ(outcome, "changed: Could not remove " + dir / "data/cache" + ": " + fs::kChangedReason + "\n");
    EXPECT_EQ(testing::treeListing(dir.path()), afterSwap);
}

TEST(RemovalRace, ARemovalCutShortLeavesTheItemInAFolderNamedAfterIt) {
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    TempDir dir;
    testing::writeFile(dir / "data/cache/a.txt", "a");
    testing::writeFile(dir / "data/cache/sub/b.txt", "b");
    const std::string whole = testing::treeListing(dir / "data/cache");
    {
        HeldProgram run(removal(dir / "data/cache"), HeldCall{"unlinkat", ""});
        ASSERT_EQ(run.waitUntilHeld(), "");
    }  // killed at its first unlink

    const std::vector<std::string> left = namesIn(dir / "data");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".klarvesta-removing-cache-")) << left[0];
    EXPECT_EQ(testing::treeListing(dir / ("data/" + left[0] + "/cache")), whole);
}

TEST(RemovalRace, ABindMountPutOntoASubfolderBeforeItIsOpenedIsNotEmptied) {
    if (auto reason = testing::heldProgramUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    TempDir dir;
    testing::writeFile(dir / "data/target/sub/inner.txt", "inner");
    testing::writeFile(dir / "outside/precious.txt", "keep me");
    testing::writeFile(dir / "outside/deeper/more.txt", "keep me too");
    const std::string outside = testing::treeListing(dir / "outside");
    const std::string data = testing::treeListing(dir / "data");

    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        HeldProgram run(removal(dir / "data/target"), HeldCall{"openat", "sub"});
        if (auto error = run.waitUntilHeld(); !error.empty()) return error;
        // Checked and about to be opened: a bind mount of the same disk arrives now.
        if (auto error = testing::bindMount(dir / "outside", run.heldFolder() + "/sub"); !error.empty()) return error;
        const std::string outcome = run.finish();
        if (outcome.find(fs::kMountPointReason) == std::string::npos) return "not refused for the mount: " + outcome;
        return "";
    });
    EXPECT_EQ(testing::treeListing(dir / "outside"), outside);
    // The refused item is back in its place, whole.
    EXPECT_EQ(testing::treeListing(dir / "data"), data);
}

}  // namespace
}  // namespace klarvesta
