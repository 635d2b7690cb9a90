// Permanent removal on file systems where no private staging folder can serve: a full one (a
// tmpfs, and an ext4 disk whose folder has no room for one more entry), one without per-user
// modes (also mounted for another user), an overlay's lower layer; and, where it fails and
// leaves nothing behind, an append-only folder and a full disk's sticky folder of another user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Removal.h"
#include "platform/RemovalTarget.h"
#include "platform/Trash.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/LoopVolume.h"
#include "support/SystemCallStop.h"
#include "support/TreeListing.h"
#include "support/UnansweredMount.h"

namespace klarvesta {
namespace {

using testing::TempDir;

// A body's verdict that means its case cannot be made here; the rest says why.
constexpr const char* kCannotRunHere = "cannot run here: ";

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string mountTmpfs(const std::string& at, const std::string& options) {
    testing::makeDirs(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0) return "";
    return systemError("mounting a tmpfs at " + at);
}

// Uses up every free block of the file system holding `folder` with files inside it, one more
// after each sync until nothing more fits (a disk that allocates blocks only on writeback keeps
// some back until then, and a long file may keep some for its own bookkeeping); "" or what went
// wrong.
std::string fillBlocks(const std::string& folder) {
    testing::makeDirs(folder);
    const std::string block(1024, 'f');  // a block of the smallest size a disk is made with
    for (int round = 0;; ++round) {
        const std::string name = folder + "/big-" + std::to_string(round);
        fs::Descriptor big(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        if (!big.valid()) return errno == ENOSPC ? "" : systemError("creating " + name);
        bool wrote = false;
        while (::write(big.get(), block.data(), block.size()) > 0) wrote = true;
        if (errno != ENOSPC) return systemError("filling " + name);
        if (!wrote) return "";
        ::syncfs(big.get());
    }
}

// Uses up every free block and then every free inode of the file system holding `folder`,
// with files inside it; "" or what went wrong.
std::string fillUp(const std::string& folder) {
    if (auto error = fillBlocks(folder); !error.empty()) return error;
    for (int i = 0;; ++i) {
        const std::string name = folder + "/" + std::to_string(i);
        fs::Descriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        if (file.valid()) continue;
        return errno == ENOSPC ? "" : systemError("creating " + name);
    }
}

// "" when each item is removed, checked against what it is now, as a cleanup checks it; else
// the failures.
std::string removeEach(const std::vector<std::string>& items) {
    std::string failures;
    for (const std::string& item : items) {
        const auto before = fs::itemInfo(item);
        if (!before) return systemError("no item at " + item);
        const fs::RemovalOutcome outcome = fs::removeItem(item, fs::MountTable::read(), *before);
        if (!outcome.removed()) failures += failureText(outcome.failure) + "\n";
    }
    return failures;
}

// The listing of `folder` without the items `names` directly inside it.
std::string listingWithout(const std::string& folder, const std::vector<std::string>& names) {
    return testing::treeListing(folder, [&](const std::string& relative) {
        return std::find(names.begin(), names.end(), relative) != names.end();
    });
}

// "" when `folder` lists exactly `expected`; else both listings.
std::string expectListing(const std::string& folder, const std::string& expected) {
    const std::string listing = testing::treeListing(folder);
    return listing == expected ? "" : "left in " + folder + ":\n" + listing + "expected:\n" + expected;
}

// Runs `body` in a private mount namespace and turns its verdict into the test's outcome.
void expectInMountNamespace(const std::function<std::string()>& body) {
    const auto report = testing::runInPrivateMountNamespace(body);
    if (report.skipped) GTEST_SKIP() << "private mount namespace unavailable: " << report.text;
    if (report.text.starts_with(kCannotRunHere)) GTEST_SKIP() << report.text;
    EXPECT_TRUE(report.passed) << report.text;
}

// A tmpfs has no blocks reserved for root, so it is full for whoever removes, root included.
// An item in a folder that other users may write to stays: only a staging folder keeps them from
// renaming it while it is removed.
TEST(RemovalFallback, RemovesFromAFullFileSystem) {
    TempDir dir;
    expectInMountNamespace([&]() -> std::string {
        const std::string disk = dir / "disk";
        if (auto error = mountTmpfs(disk, "size=1m,nr_inodes=64,mode=0755"); !error.empty()) return error;
        testing::writeFile(disk + "/pip/wheels/a/package.whl", std::string(20'000, 'w'));
        testing::writeFile(disk + "/pip/http/index", "i");
        testing::makeSymlink(disk + "/filler", disk + "/pip/link-to-filler");
        testing::writeFile(disk + "/report.log", "r");
        // Others may rename entries here, which only a staging folder keeps out.
        testing::writeFile(disk + "/shared/cache/entry", "e");
        testing::setMode(disk + "/shared", 0777);
        if (auto error = fillUp(disk + "/filler"); !error.empty()) return error;
        const std::string expected = listingWithout(disk, {"pip", "report.log"});
        if (::mkdir((disk + "/probe").c_str(), 0700) == 0 || errno != ENOSPC)
            return systemError("the file system should refuse a new folder, mkdir gave");

        // First, while the file system is full.
        const std::string shared = removeEach({disk + "/shared/cache"});
        if (shared.find("No space left on device") == std::string::npos) return "the shared folder's item: " + shared;
        if (auto failures = removeEach({disk + "/pip", disk + "/report.log"}); !failures.empty()) return failures;
        return expectListing(disk, expected);
    });
}

// Fills the folder `folder` with entries (hard links to its file `file` under short names) until
// one more does not fit and the disk has no block to grow the folder by; "" or what went wrong.
std::string fillEntries(const std::string& folder, const std::string& file) {
    for (int i = 0;; ++i) {
        const std::string name = folder + "/" + std::to_string(10000 + i);
        if (::link(file.c_str(), name.c_str()) != 0) return errno == ENOSPC ? "" : systemError("linking " + name);
    }
}

// The blocks free to this user on the file system holding `path`, as df shows them.
unsigned long long freeBlocks(const std::string& path) {
    struct statvfs st {};
    return ::statvfs(path.c_str(), &st) == 0 ? st.f_bavail : ~0ULL;
}

// A real ext4 disk with no block free, whose item's folder has no room for one more entry (so
// that renaming the file to a longer name fails): the file is unlinked by its own name, as rm
// does, which needs no new entry.
TEST(RemovalFallback, RemovesAFileFromAFullExt4DiskWhoseFolderHasNoRoomForAnEntry) {
    if (auto reason = testing::LoopVolume::unavailable("mkfs.ext4"); !reason.empty()) GTEST_SKIP() << reason;
    TempDir dir;
    expectInMountNamespace([&]() -> std::string {
        const std::string disk = dir / "disk";
        testing::makeDirs(disk);
        // 1 KiB blocks, and none kept back for root, so that it is full for root too.
        testing::LoopVolume volume(dir / "disk.img", 2, {"mkfs.ext4", "-q", "-F", "-m", "0", "-b", "1024"}, disk);
        if (!volume.mounted()) return kCannotRunHere + volume.problem();
        const std::string downloads = disk + "/Downloads";
        testing::writeFile(downloads + "/Installer.dmg", std::string(100'000, 'd'));
        testing::writeFile(downloads + "/notes.txt", "n");
        ::sync();  // their blocks taken now, not on a writeback that might free some held back
        if (auto error = fillBlocks(disk + "/filler"); !error.empty()) return error;
        if (freeBlocks(disk) != 0) return "the disk still has " + std::to_string(freeBlocks(disk)) + " free blocks";
        if (auto error = fillEntries(downloads, downloads + "/notes.txt"); !error.empty()) return error;
        const std::string longerName = downloads + "/.klarvesta-removing-Installer.dmg-0123456789abcdef";
        if (::link((downloads + "/notes.txt").c_str(), longerName.c_str()) == 0)
            return "the folder should have no room for a longer name";
        if (errno != ENOSPC) return systemError("a longer name in the folder");
        const std::string expected = listingWithout(disk, {"Downloads/Installer.dmg"});

        if (auto failures = removeEach({downloads + "/Installer.dmg"}); !failures.empty()) return failures;
        if (freeBlocks(disk) < 90) return "the file's blocks did not come free: " + std::to_string(freeBlocks(disk));
        return expectListing(disk, expected);
    });
}

constexpr unsigned kOtherUser = 65534;  // nobody

// Gives `path` and everything under it to the user `uid`; "" or what went wrong.
std::string giveTree(const std::string& path, unsigned uid) {
    std::vector<std::string> items = {path};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) items.push_back(entry.path());
    for (const std::string& item : items)
        if (::lchown(item.c_str(), uid, uid) != 0) return systemError("chown " + item);
    return "";
}

// Runs `body` here when `uid` is this process's user, else in a child under that user id.
std::string runAs(unsigned uid, const std::function<std::string()>& body) {
    if (uid == ::geteuid()) return body();
    const testing::ChildReport report = testing::runInChildAsUser(uid, uid, body);
    return report.passed ? "" : "as user " + std::to_string(uid) + ": " + report.text;
}

// A sticky folder keeps other users from renaming this user's entries, but not its owner: on a
// full disk only a sticky folder of this user or of root serves in place of a staging folder;
// in another user's, the items stay.
TEST(RemovalFallback, OnAFullDiskAStickyFolderServesOnlyWhenItIsThisUsersOrRoots) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "needs root: the folders and items belong to other users";
    struct Case {
        const char* label;
        unsigned folderOwner;
        unsigned remover;  // owns the items
        bool removed;
    };
    const Case cases[] = {
        {"another user's sticky folder", kOtherUser, 0, false},
        {"root's sticky folder", 0, kOtherUser, true},
        {"the remover's own sticky folder", kOtherUser, kOtherUser, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        testing::setMode(dir.path(), 0755);
        expectInMountNamespace([&]() -> std::string {
            const std::string disk = dir / "disk";
            if (auto error = mountTmpfs(disk, "size=1m,nr_inodes=64,mode=0755"); !error.empty()) return error;
            const std::string sticky = disk + "/shared";
            testing::writeFile(sticky + "/cache/entry", "e");
            testing::writeFile(sticky + "/report.log", "r");
            if (auto error = giveTree(sticky, c.remover); !error.empty()) return error;
            if (::lchown(sticky.c_str(), c.folderOwner, c.folderOwner) != 0) return systemError("chown " + sticky);
            testing::setMode(sticky, 01777);
            if (auto error = fillUp(disk + "/filler"); !error.empty()) return error;
            const std::string before = testing::treeListing(disk);

            const std::string failures =
                runAs(c.remover, [&] { return removeEach({sticky + "/cache", sticky + "/report.log"}); });
            if (!c.removed) {
                if (failures.find("No space left on device") == std::string::npos) return "not refused: " + failures;
                return expectListing(disk, before);
            }
            if (!failures.empty()) return failures;
            return expectListing(disk, listingWithout(disk, {"shared/cache", "shared/report.log"}));
        });
    }
}

// Every folder of an overlay's lower layer is refused by rename (EXDEV) when the overlay does
// not record renamed folders, so nothing of it can move into a staging folder.
TEST(RemovalFallback, RemovesFromAnOverlaysLowerLayer) {
    TempDir dir;
    const bool inUserNamespace = !testing::runningAsRoot();
    expectInMountNamespace([&]() -> std::string {
        const std::string layers = dir / "layers";
        if (auto error = mountTmpfs(layers, "size=4m,mode=0755"); !error.empty()) return error;
        testing::writeFile(layers + "/lower/cache/sub/a.bin", "a");
        testing::writeFile(layers + "/lower/cache/b.txt", "b");
        testing::writeFile(layers + "/lower/notes.txt", "n");
        for (const char* folder : {"/upper", "/work", "/merged"}) testing::makeDirs(layers + folder);
        const std::string merged = layers + "/merged";
        // Inside a user namespace the overlay must keep its own attributes as user attributes.
        const std::string options = "lowerdir=" + layers + "/lower,upperdir=" + layers + "/upper,workdir=" + layers +
                                    "/work,redirect_dir=off" + (inUserNamespace ? ",userxattr" : "");
        if (::mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0)
            return kCannotRunHere + systemError("no overlay file system could be mounted");
        testing::makeDirs(merged + "/probe");
        if (::rename((merged + "/cache/sub").c_str(), (merged + "/probe/sub").c_str()) == 0 || errno != EXDEV)
            return systemError("renaming a lower folder should give EXDEV, it gave");

        const std::string expected = listingWithout(merged, {"cache", "notes.txt"});

        if (auto failures = removeEach({merged + "/cache", merged + "/notes.txt"}); !failures.empty()) return failures;
        return expectListing(merged, expected);
    });
}

// Making the folder works there; renaming out of it and removing from it do not.
TEST(RemovalFallback, AnAppendOnlyFolderRefusesTheRemovalAndGetsNoPrivateFolder) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "needs root: making a folder append-only needs CAP_LINUX_IMMUTABLE";
    TempDir dir;
    expectInMountNamespace([&]() -> std::string {
        const std::string disk = dir / "disk";
        if (auto error = mountTmpfs(disk, "size=1m,mode=0755"); !error.empty()) return error;
        testing::writeFile(disk + "/log/cache/entry", "e");
        testing::writeFile(disk + "/log/today.txt", "t");
        fs::Descriptor folder(::open((disk + "/log").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        int flags = 0;
        if (::ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) != 0) return kCannotRunHere + systemError("tmpfs flags");
        flags |= FS_APPEND_FL;
        if (::ioctl(folder.get(), FS_IOC_SETFLAGS, &flags) != 0)
            return kCannotRunHere + systemError("tmpfs refuses append-only folders");
        const std::string before = testing::treeListing(disk);

        for (const std::string& item : {disk + "/log/cache", disk + "/log/today.txt"}) {
            const fs::RemovalOutcome outcome = fs::removeItem(item, fs::MountTable::read(), fs::itemInfo(item));
            if (outcome.removed()) return item + " was removed from an append-only folder";
            const std::string text = failureText(outcome.failure);
            if (text.find("Operation not permitted") == std::string::npos) return "unexpected failure: " + text;
        }
        return expectListing(disk, before);
    });
}

#ifdef KLARVESTA_FIXED_MODE_FUSE_SERVER
constexpr const char* kFixedModeFuseServer = KLARVESTA_FIXED_MODE_FUSE_SERVER;
#else
constexpr const char* kFixedModeFuseServer = nullptr;
#endif

// Why the FUSE file system with fixed modes cannot be mounted here, or "".
std::string fixedModeDriveUnavailable() {
    if (kFixedModeFuseServer == nullptr)
        return "libfuse3 was not installed when the tests were built (scripts/install-deps.sh installs "
               "libfuse3-dev): the FUSE server with fixed modes could not be built";
    if (::access("/dev/fuse", F_OK) != 0) return "/dev/fuse is missing: no FUSE file system can be mounted";
    return "";
}

// Like a FAT drive: every folder shows 0755 whatever chmod asks, so no folder made there can
// be private; there is no other user to keep out either.
TEST(RemovalFallback, RemovesFromAFileSystemWithoutPerUserModes) {
    if (auto reason = fixedModeDriveUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    TempDir dir;
    const std::string drive = dir / "drive";
    testing::writeFile(drive + "/project/node_modules/pkg/index.js", "x");
    testing::writeFile(drive + "/project/node_modules/.bin/tool", "t");
    testing::writeFile(drive + "/project/build.log", "l");
    testing::writeFile(drive + "/project/keep.txt", "k");
    testing::writeFile(drive + "/project/dist/app.js", "a");
    // The server answers; it serves the folder it is mounted on.
    testing::UnansweredMount mount(kFixedModeFuseServer, drive);
    if (!mount.mounted()) GTEST_SKIP() << "could not mount a FUSE file system: " << mount.problem();
    ASSERT_NE(::chmod((drive + "/project").c_str(), 0700), 0) << "chmod should be refused";
    struct stat st {};
    ASSERT_EQ(::stat((drive + "/project").c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 07777, 0755u);
    const std::string expected = listingWithout(drive + "/project", {"node_modules", "build.log", "dist"});

    EXPECT_EQ(removeEach({drive + "/project/node_modules", drive + "/project/build.log"}), "");
    // The Trash works there as it is: the drive's own trash folder needs no private mode.
    const std::string dist = drive + "/project/dist";
    const trash::TrashOutcome trashed = trash::moveToTrash(dist, fs::MountTable::read(), fs::itemInfo(dist));
    EXPECT_TRUE(trashed.moved()) << failureText(trashed.failure);

    EXPECT_EQ(testing::treeListing(drive + "/project"), expected);
}

// A user id other than this process's, for a drive mounted for another user.
unsigned anotherUser() { return ::geteuid() == kOtherUser ? kOtherUser - 1 : kOtherUser; }

// "" when `path` shows the owner `uid` and mode 0777; else what it shows.
std::string showsOwnerAndMode0777(const std::string& path, unsigned uid) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return systemError(path);
    if (st.st_uid == uid && (st.st_mode & 07777) == 0777) return "";
    return path + " shows owner " + std::to_string(st.st_uid) + " and mode " + std::to_string(st.st_mode & 07777);
}

// Like a FAT drive mounted for another user ("uid=<other>,umask=000"): every entry shows that
// user as its owner and mode 0777, yet this user may change everything. chmod, which does
// nothing there, tells the drive apart; the folder made for the removal goes again at once.
TEST(RemovalFallback, RemovesFromADriveWithoutPerUserModesMountedForAnotherUser) {
    if (auto reason = fixedModeDriveUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    TempDir dir;
    const std::string drive = dir / "drive";
    testing::writeFile(drive + "/project/node_modules/pkg/index.js", "x");
    testing::writeFile(drive + "/project/build.log", "l");
    testing::writeFile(drive + "/project/keep.txt", "k");
    testing::UnansweredMount mount(kFixedModeFuseServer, drive, {std::to_string(anotherUser())});
    if (!mount.mounted()) GTEST_SKIP() << "could not mount a FUSE file system: " << mount.problem();
    for (const std::string& item : {drive + "/project", drive + "/project/build.log"})
        ASSERT_EQ(showsOwnerAndMode0777(item, anotherUser()), "");
    const std::string expected = listingWithout(drive + "/project", {"node_modules", "build.log"});

    EXPECT_EQ(removeEach({drive + "/project/node_modules", drive + "/project/build.log"}), "");

    // Nothing else is left, no private folder either.
    EXPECT_EQ(testing::treeListing(drive + "/project"), expected);
}

// The hidden name beside `item` that a removal gave it, holding a file; "" when there is none.
std::string underAFreshName(const std::string& item, fs::ItemType type) {
    const std::string folder = paths::parent(item);
    const auto entries = fs::listDirectory(folder);
    for (const auto& entry : entries ? *entries : std::vector<fs::DirEntry>{}) {
        const std::string path = paths::append(folder, entry.name);
        const auto info = fs::itemInfo(path);
        if (entry.name.starts_with(".klarvesta-removing-") && info && info->type == type) return path;
    }
    return "";
}

// On such a drive a file, in a folder that others may change, is renamed to a fresh name beside
// it before it is unlinked. Should its name change hands while that is checked (the file taken
// out again, a first stranger under the fresh name, a second one in its place), the first one
// cannot go back, and the failure says where it is. The change is tried at every instant.
TEST(RemovalFallback, AnObjectLeftUnderTheFreshNameOfAFileIsNamedInTheFailure) {
    if (auto reason = fixedModeDriveUnavailable(); !reason.empty()) GTEST_SKIP() << reason;
    if (!testing::runStoppedAtSystemCall(1, [] { return std::string(); }, [] {}).reachedStop)
        GTEST_SKIP() << "this process may not trace its children (ptrace), so no instant can be held";
    TempDir dir;
    const std::string drive = dir / "drive";
    testing::makeDirs(drive + "/Downloads");
    testing::UnansweredMount mount(kFixedModeFuseServer, drive, {std::to_string(anotherUser())});
    if (!mount.mounted()) GTEST_SKIP() << "could not mount a FUSE file system: " << mount.problem();
    const std::string item = drive + "/Downloads/Installer.dmg";
    const std::string takenOut = drive + "/Downloads/taken-out.dmg";
    constexpr int kMostCalls = 2000;  // a removal makes far fewer; more means the sweep went wrong
    int stranded = 0;
    for (int call = 1; call <= kMostCalls; ++call) {
        std::filesystem::remove_all(drive + "/Downloads");
        testing::writeFile(item, "the item");
        const auto expected = fs::itemInfo(item);
        const auto run = testing::runStoppedAtSystemCall(
            call,
            [&] {
                const fs::RemovalOutcome outcome = fs::removeItem(item, fs::MountTable::read(), expected);
                return outcome.removed() ? std::string("removed") : failureText(outcome.failure);
            },
            [&] {
                const std::string aside = underAFreshName(item, fs::ItemType::regular);
                if (aside.empty() || fs::itemInfo(item)) return;
                ASSERT_EQ(::rename(aside.c_str(), takenOut.c_str()), 0);
                testing::writeFile(aside, "first stranger");
                testing::writeFile(item, "second stranger");
            });
        ASSERT_TRUE(run.finished) << "at system call " << call << ": " << run.text;
        if (!run.reachedStop) break;
        const std::string refusal = "Could not remove " + item + ": " + fs::kChangedReason + fs::kFoundInItsPlace;
        if (!run.text.starts_with(refusal)) continue;
        ++stranded;
        const std::string place = run.text.substr(refusal.size());
        EXPECT_EQ(paths::parent(place), drive + "/Downloads") << "at system call " << call;
        EXPECT_TRUE(paths::lastComponent(place).starts_with(".klarvesta-removing-Installer.dmg-")) << place;
        EXPECT_EQ(fs::readFile(place, 100), "first stranger") << "at system call " << call;
        EXPECT_EQ(fs::readFile(item, 100), "second stranger") << "at system call " << call;
        EXPECT_EQ(fs::readFile(takenOut, 100), "the item") << "at system call " << call;
    }
    EXPECT_GT(stranded, 0) << "no instant left an object under the fresh name";
}

// On an ordinary disk chmod fails on another user's folder too: one that takes the fresh name of
// the staging folder in a shared folder, before the item moved in, is no sign of a drive without
// per-user modes. It is left alone, and the item is not removed in place where that user may
// rename entries. The swap is tried at every instant.
TEST(RemovalFallback, AnotherUsersFolderUnderTheFreshNameIsNoDriveWithoutPerUserModes) {
    if (!testing::runningAsRoot()) GTEST_SKIP() << "needs root: the remover and the folder's owner are two other users";
    if (!testing::runStoppedAtSystemCall(1, [] { return std::string(); }, [] {}).reachedStop)
        GTEST_SKIP() << "this process may not trace its children (ptrace), so no instant can be held";
    constexpr unsigned kRemover = 65532;
    TempDir dir;
    testing::setMode(dir.path(), 0755);
    const std::string shared = dir / "shared";
    const std::string item = shared + "/Installer.dmg";
    constexpr int kMostCalls = 2000;  // a removal makes far fewer; more means the sweep went wrong
    int swaps = 0;
    int refused = 0;
    for (int call = 1; call <= kMostCalls; ++call) {
        std::filesystem::remove_all(shared);
        testing::writeFile(item, "the item");
        testing::setMode(shared, 0777);
        ASSERT_EQ(::lchown(item.c_str(), kRemover, kRemover), 0);
        const auto expected = fs::itemInfo(item);
        std::string intruders;
        const auto run = testing::runStoppedAtSystemCall(
            call,
            [&] {
                if (::setresgid(kRemover, kRemover, kRemover) != 0 || ::setresuid(kRemover, kRemover, kRemover) != 0)
                    return systemError("becoming user " + std::to_string(kRemover));
                const fs::RemovalOutcome outcome = fs::removeItem(item, fs::MountTable::read(), expected);
                return outcome.removed() ? std::string("removed") : failureText(outcome.failure);
            },
            [&] {
                const std::string made = underAFreshName(item, fs::ItemType::directory);
                const auto entries = made.empty() ? std::nullopt : fs::listDirectory(made);
                // Before the item moved in: what then happens to the folder's name is decided
                // by its own checks.
                if (!entries || !entries->empty() || !fs::itemInfo(item)) return;
                ASSERT_EQ(::rename(made.c_str(), (shared + "/taken-away").c_str()), 0);
                ASSERT_EQ(::mkdir(made.c_str(), 0755), 0);
                ASSERT_EQ(::lchown(made.c_str(), kOtherUser, kOtherUser), 0);
                intruders = made;
            });
        ASSERT_TRUE(run.finished) << "at system call " << call << ": " << run.text;
        if (!run.reachedStop) break;
        if (intruders.empty()) continue;
        ++swaps;
        EXPECT_TRUE(std::filesystem::is_directory(intruders))
            << "at system call " << call << ", the other user's folder was removed: " << run.text;
        if (run.text.find("File exists") == std::string::npos) continue;
        ++refused;
        EXPECT_EQ(fs::readFile(item, 100), "the item") << "at system call " << call;
    }
    EXPECT_GT(swaps, 0) << "no instant found the staging folder made and empty";
    EXPECT_GT(refused, 0) << "no instant gave the removal the other user's folder";
}

}  // namespace
}  // namespace klarvesta
