/*
 * Creates and removes per-test temporary trees, and sets up files in them with exact allocated
 * sizes, modes, times and links. Each helper throws std::runtime_error on failure, most of them
 * through fail, which appends the errno text and so must run right after the failing call. Loading
 * the file also points XDG_STATE_HOME at the build's test home, before any test runs.
 */
#include "support/Fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/Paths.h"

namespace klarvesta::testing {
namespace {

// What the code under test keeps in the user's state folder (the removal records) goes to the
// build's test home, as under ctest, never to the home folder of whoever runs a test binary; a
// test that needs it elsewhere points the home folder at its fixture, which then holds it.
const bool gStateHomeInBuild = ::setenv("XDG_STATE_HOME", KLARVESTA_TEST_STATE_HOME, 1) == 0;

void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// Restores owner permissions so that the tree can be removed.
void makeRemovable(const std::filesystem::path& root) {
    // The root's permissions are raised first so the iterator can enter it. Each folder is changed
    // when visited, which is before the iterator descends into it, so folders a test left
    // unreadable or unwritable can be walked and emptied. Links are skipped because permissions
    // follows them to their target, and all errors are ignored.
    std::error_code ec;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    // A root that is a link or a plain file needs no walk.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(root, ec))) return;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X characters in place, so pattern
    // then holds the folder it made.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/klarvesta-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    path_ = paths::resolveSymlinks(pattern);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Without this, remove_all cannot delete entries inside folders a test made unwritable or
    // unreadable. Errors are ignored, so a failed removal never throws from the destructor.
    makeRemovable(path_);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& relative) const { return paths::append(path_, relative); }

void makeDirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw std::runtime_error("create_directories " + path + ": " + ec.message());
}

void writeFile(const std::string& path, const std::string& contents) {
    makeDirs(paths::parent(path));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) fail("open " + path);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) fail("write " + path);
}

void makeAllocatedFile(const std::string& path, std::int64_t bytes) {
    makeDirs(paths::parent(path));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("open " + path);
    // A size of zero leaves an empty file without calling posix_fallocate.
    if (bytes > 0 && ::posix_fallocate(fd, 0, bytes) != 0) {
        ::close(fd);
        fail("fallocate " + path);
    }
    ::close(fd);
}

std::int64_t allocatedBytes(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) fail("lstat " + path);
    // lstat reports a link's own blocks rather than its target's, and st_blocks counts 512-byte
    // units whatever the file system's block size.
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

void makeSymlink(const std::string& target, const std::string& linkPath) {
    makeDirs(paths::parent(linkPath));
    if (::symlink(target.c_str(), linkPath.c_str()) != 0) fail("symlink " + linkPath);
}

void setMode(const std::string& path, unsigned mode) {
    if (::chmod(path.c_str(), mode) != 0) fail("chmod " + path);
}

void setModified(const std::string& path, double seconds) {
    struct timespec times[2];
    // UTIME_OMIT leaves the access time unchanged. For the modification time, 1.5 seconds becomes
    // tv_sec 1 and tv_nsec 500000000.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>((seconds - static_cast<double>(times[1].tv_sec)) * 1e9);
    // AT_SYMLINK_NOFOLLOW sets a link's own time rather than its target's.
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) fail("utimensat " + path);
}

void writePlist(const std::string& path, const plist::Value& value, plist::Format format) {
    writeFile(path, plist::serialize(value, format));
}

bool runningAsRoot() { return ::geteuid() == 0; }

}  // namespace klarvesta::testing
