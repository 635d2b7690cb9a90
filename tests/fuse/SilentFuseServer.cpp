// A FUSE file system whose server mounts and then never answers: every request about an item
// (its attributes, a name inside it, its listing, the file system figures) is read and left
// without a reply, as when the server of a network mount has gone away. Whoever touches the
// mount point waits until this process dies, which aborts the connection.
//
// Usage: silent-fuse-server MOUNTPOINT [REQUEST_LOG]
// Prints "mounted" on its own line once the file system is mounted, then serves until killed.
// With REQUEST_LOG, appends the name of every request it is sent to that file, one a line, so
// that a test can tell whether the file system was asked anything at all.
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

int requestLog = -1;

void logRequest(const char* name) {
    if (requestLog < 0) return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s\n", name);
    if (::write(requestLog, line, static_cast<size_t>(length)) < 0) std::perror("request log");
}

void neverAnswerLookup(fuse_req_t, fuse_ino_t, const char*) { logRequest("lookup"); }
void neverAnswerGetattr(fuse_req_t, fuse_ino_t, fuse_file_info*) { logRequest("getattr"); }
void neverAnswerOpen(fuse_req_t, fuse_ino_t, fuse_file_info*) { logRequest("open"); }
void neverAnswerOpendir(fuse_req_t, fuse_ino_t, fuse_file_info*) { logRequest("opendir"); }
void neverAnswerRead(fuse_req_t, fuse_ino_t, size_t, off_t, fuse_file_info*) { logRequest("read"); }
void neverAnswerReaddir(fuse_req_t, fuse_ino_t, size_t, off_t, fuse_file_info*) { logRequest("readdir"); }
void neverAnswerStatfs(fuse_req_t, fuse_ino_t) { logRequest("statfs"); }
void neverAnswerAccess(fuse_req_t, fuse_ino_t, int) { logRequest("access"); }
void neverAnswerGetxattr(fuse_req_t, fuse_ino_t, const char*, size_t) { logRequest("getxattr"); }
void neverAnswerReadlink(fuse_req_t, fuse_ino_t) { logRequest("readlink"); }

fuse_lowlevel_ops silentOperations() {
    fuse_lowlevel_ops ops{};
    ops.lookup = neverAnswerLookup;
    ops.getattr = neverAnswerGetattr;
    ops.readlink = neverAnswerReadlink;
    ops.open = neverAnswerOpen;
    ops.opendir = neverAnswerOpendir;
    ops.read = neverAnswerRead;
    ops.readdir = neverAnswerReaddir;
    ops.readdirplus = neverAnswerReaddir;
    ops.statfs = neverAnswerStatfs;
    ops.access = neverAnswerAccess;
    ops.getxattr = neverAnswerGetxattr;
    return ops;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT [REQUEST_LOG]\n", argv[0]);
        return 2;
    }
    if (argc == 3) {
        requestLog = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (requestLog < 0) {
            std::fprintf(stderr, "could not open the request log %s: %s\n", argv[2], std::strerror(errno));
            return 1;
        }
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
