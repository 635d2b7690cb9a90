// A FUSE file system without per-user permissions, like a FAT or exFAT drive: every folder
// shows mode 0755 and every file 0644, owned by whoever runs the server, whatever `chmod` asks;
// `chmod` and `chown` are refused, and there are no hard links. It shows the folder it is
// mounted on as it was before the mount (the server holds that folder open and works relative
// to it), so what the file system holds stays in that folder when it is unmounted.
// Given an OWNER, it is like such a drive mounted for that user with "uid=OWNER,umask=000":
// every entry shows that user id as its owner and group, and mode 0777, while whoever runs the
// server may still change everything on it.
//
// Usage: fixed-mode-fuse-server MOUNTPOINT [OWNER]
// Prints "mounted" on its own line once the file system is mounted, then serves until killed.
#define FUSE_USE_VERSION 34
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The folder under the mount point, held open before the mount hid it.
int backing = -1;
// The owner every entry shows, when one was given.
bool otherOwner = false;
uid_t shownOwner = 0;

// A path of the mounted file system ("/a/b") as a name relative to `backing`.
std::string relative(const char* path) {
    const std::string inside = path[0] == '/' ? path + 1 : path;
    return inside.empty() ? "." : inside;
}

int result(int status) { return status == 0 ? 0 : -errno; }

// The fixed modes such a file system shows.
void fixModes(struct stat* st) {
    if (S_ISDIR(st->st_mode)) st->st_mode = S_IFDIR | (otherOwner ? 0777 : 0755);
    else if (S_ISREG(st->st_mode)) st->st_mode = S_IFREG | (otherOwner ? 0777 : 0644);
    st->st_uid = otherOwner ? shownOwner : ::getuid();
    st->st_gid = otherOwner ? static_cast<gid_t>(shownOwner) : ::getgid();
}

int getattrOp(const char* path, struct stat* st, fuse_file_info*) {
    if (::fstatat(backing, relative(path).c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
    fixModes(st);
    return 0;
}

int readlinkOp(const char* path, char* buffer, size_t size) {
    const ssize_t n = ::readlinkat(backing, relative(path).c_str(), buffer, size - 1);
    if (n < 0) return -errno;
    buffer[n] = '\0';
    return 0;
}

int mkdirOp(const char* path, mode_t) { return result(::mkdirat(backing, relative(path).c_str(), 0755)); }
int unlinkOp(const char* path) { return result(::unlinkat(backing, relative(path).c_str(), 0)); }
int rmdirOp(const char* path) { return result(::unlinkat(backing, relative(path).c_str(), AT_REMOVEDIR)); }
int symlinkOp(const char* target, const char* path) {
    return result(::symlinkat(target, backing, relative(path).c_str()));
}

int renameOp(const char* from, const char* to, unsigned int flags) {
    if (flags & RENAME_EXCHANGE) return -EINVAL;  // not on such a file system
    return result(::renameat2(backing, relative(from).c_str(), backing, relative(to).c_str(), flags));
}

int refusedLink(const char*, const char*) { return -EPERM; }
int refusedChmod(const char*, mode_t, fuse_file_info*) { return -EPERM; }
int refusedChown(const char*, uid_t, gid_t, fuse_file_info*) { return -EPERM; }

int truncateOp(const char* path, off_t size, fuse_file_info* file) {
    if (file != nullptr) return result(::ftruncate(static_cast<int>(file->fh), size));
    const int fd = ::openat(backing, relative(path).c_str(), O_WRONLY | O_NOFOLLOW);
    if (fd < 0) return -errno;
    const int status = result(::ftruncate(fd, size));
    ::close(fd);
    return status;
}

int utimensOp(const char* path, const timespec times[2], fuse_file_info*) {
    return result(::utimensat(backing, relative(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int openOp(const char* path, fuse_file_info* file) {
    const int fd = ::openat(backing, relative(path).c_str(), file->flags | O_NOFOLLOW);
    if (fd < 0) return -errno;
    file->fh = static_cast<uint64_t>(fd);
    return 0;
}

int createOp(const char* path, mode_t, fuse_file_info* file) {
    const int fd = ::openat(backing, relative(path).c_str(), file->flags | O_CREAT | O_NOFOLLOW, 0644);
    if (fd < 0) return -errno;
    file->fh = static_cast<uint64_t>(fd);
    return 0;
}

int readOp(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    const ssize_t n = ::pread(static_cast<int>(file->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int writeOp(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    const ssize_t n = ::pwrite(static_cast<int>(file->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int releaseOp(const char*, fuse_file_info* file) { return result(::close(static_cast<int>(file->fh))); }

int statfsOp(const char*, struct statvfs* st) { return result(::fstatvfs(backing, st)); }

int readdirOp(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    const int fd = ::openat(backing, relative(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) return -errno;
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return -errno;
    }
    while (const dirent* entry = ::readdir(folder)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0) break;
    }
    ::closedir(folder);
    return 0;
}

void* initOp(fuse_conn_info*, fuse_config* config) {
    // Every question reaches the server, so a test sees each change at once; the kernel's own
    // inode numbers tell items apart; an open file that is unlinked goes at once.
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->hard_remove = 1;
    return nullptr;
}

fuse_operations operations() {
    fuse_operations ops{};
    ops.init = initOp;
    ops.getattr = getattrOp;
    ops.readlink = readlinkOp;
    ops.mkdir = mkdirOp;
    ops.unlink = unlinkOp;
    ops.rmdir = rmdirOp;
    ops.symlink = symlinkOp;
    ops.rename = renameOp;
    ops.link = refusedLink;
    ops.chmod = refusedChmod;
    ops.chown = refusedChown;
    ops.truncate = truncateOp;
    ops.utimens = utimensOp;
    ops.open = openOp;
    ops.create = createOp;
    ops.read = readOp;
    ops.write = writeOp;
    ops.release = releaseOp;
    ops.statfs = statfsOp;
    ops.readdir = readdirOp;
    return ops;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT [OWNER]\n", argv[0]);
        return 2;
    }
    if (argc == 3) {
        otherOwner = true;
        shownOwner = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
    }
    // Whoever started it may stop reading its output once it has mounted.
    std::signal(SIGPIPE, SIG_IGN);
    backing = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (backing < 0) {
        std::perror(argv[1]);
        return 1;
    }
    ::umask(0);
    char* fuseArgv[] = {argv[0], nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, fuseArgv);
    const fuse_operations ops = operations();
    fuse* server = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (server == nullptr) return 1;
    if (fuse_mount(server, argv[1]) != 0) {
        std::fprintf(stderr, "could not mount a FUSE file system at %s\n", argv[1]);
        fuse_destroy(server);
        return 1;
    }
    std::printf("mounted\n");
    std::fflush(stdout);
    const int status = fuse_loop(server);
    fuse_unmount(server);
    fuse_destroy(server);
    return status == 0 ? 0 : 1;
}
