// Permanent removal on file systems where no private staging folder can serve: a full one, one
// without per-user modes, an overlay's lower layer; and an append-only folder, where it fails
// and leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Removal.h"
#include "platform/Trash.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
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

// Uses up every free block and then every free inode of the file system holding `folder`,
// with files inside it; "" or what went wrong.
std::string fillUp(const std::string& folder) {
    testing::makeDirs(folder);
    fs::Descriptor big(::open((folder + "/big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!big.valid()) return systemError("creating " + folder + "/big");
    const std::string block(64 * 1024, 'f');
    while (::write(big.get(), block.data(), block.size()) > 0) {
    }
    if (errno != ENOSPC) return systemError("filling " + folder);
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

// Like a FAT drive: every folder shows 0755 whatever chmod asks, so no folder made there can
// be private; there is no other user to keep out either.
TEST(RemovalFallback, RemovesFromAFileSystemWithoutPerUserModes) {
    if (kFixedModeFuseServer == nullptr)
        GTEST_SKIP() << "libfuse3 was not installed when the tests were built (scripts/install-deps.sh installs "
                        "libfuse3-dev): the FUSE server with fixed modes could not be built";
    if (::access("/dev/fuse", F_OK) != 0) GTEST_SKIP() << "/dev/fuse is missing: no FUSE file system can be mounted";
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

}  // namespace
}  // namespace klarvesta
