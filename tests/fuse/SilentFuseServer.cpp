// A FUSE file system whose server mounts and then never answers: every request about an item
// (its attributes, a name inside it, its listing, the file system figures) is read and left
// without a reply, as when the server of a network mount has gone away. Whoever touches the
// mount point waits until this process dies, which aborts the connection.
//
// Usage: silent-fuse-server MOUNTPOINT
// Prints "mounted" on its own line once the file system is mounted, then serves until killed.
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <csignal>
#include <cstdio>

namespace {

void neverAnswerLookup(fuse_req_t, fuse_ino_t, const char*) {}
void neverAnswerGetattr(fuse_req_t, fuse_ino_t, fuse_file_info*) {}
void neverAnswerOpen(fuse_req_t, fuse_ino_t, fuse_file_info*) {}
void neverAnswerRead(fuse_req_t, fuse_ino_t, size_t, off_t, fuse_file_info*) {}
void neverAnswerStatfs(fuse_req_t, fuse_ino_t) {}
void neverAnswerAccess(fuse_req_t, fuse_ino_t, int) {}
void neverAnswerGetxattr(fuse_req_t, fuse_ino_t, const char*, size_t) {}
void neverAnswerReadlink(fuse_req_t, fuse_ino_t) {}

fuse_lowlevel_ops silentOperations() {
    fuse_lowlevel_ops ops{};
    ops.lookup = neverAnswerLookup;
    ops.getattr = neverAnswerGetattr;
    ops.readlink = neverAnswerReadlink;
    ops.open = neverAnswerOpen;
    ops.opendir = neverAnswerOpen;
    ops.read = neverAnswerRead;
    ops.readdir = neverAnswerRead;
    ops.readdirplus = neverAnswerRead;
    ops.statfs = neverAnswerStatfs;
    ops.access = neverAnswerAccess;
    ops.getxattr = neverAnswerGetxattr;
    return ops;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT\n", argv[0]);
        return 2;
    }
    // Whoever started it may stop reading its output once it has mounted.
    std::signal(SIGPIPE, SIG_IGN);
    char* fuseArgv[] = {argv[0], nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, fuseArgv);
    const fuse_lowlevel_ops ops = silentOperations();
    fuse_session* session = fuse_session_new(&args, &ops, sizeof ops, nullptr);
    if (session == nullptr) return 1;
    if (fuse_session_mount(session, argv[1]) != 0) {
        std::fprintf(stderr, "could not mount a FUSE file system at %s\n", argv[1]);
        fuse_session_destroy(session);
        return 1;
    }
    std::printf("mounted\n");
    std::fflush(stdout);
    const int status = fuse_session_loop(session);
    fuse_session_unmount(session);
    fuse_session_destroy(session);
    return status == 0 ? 0 : 1;
}
