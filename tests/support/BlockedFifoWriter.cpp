/*
 * Makes a named pipe and forks a child that opens it for writing, which blocks until a reader
 * opens the pipe. stillBlocked() reports whether that open is still waiting, so a test can show
 * the code under test never opened the FIFO. The destructor kills and reaps a child that is still
 * running.
 */
#include "support/BlockedFifoWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace klarvesta::testing {

BlockedFifoWriter::BlockedFifoWriter(const std::string& path) : path_(path) {
    if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path + ": " + std::strerror(errno));
    writer_ = ::fork();
    if (writer_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (writer_ == 0) {
        int fd = ::open(path.c_str(), O_WRONLY);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    // Let the writer reach its open().
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

bool BlockedFifoWriter::stillBlocked() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (writer_ < 0) return false;
    int status = 0;
    // With WNOHANG, a return of 0 means the child is still waiting in open().
    if (::waitpid(writer_, &status, WNOHANG) == 0) return true;
    writer_ = -1;  // it ended and was reaped
    return false;
}

BlockedFifoWriter::~BlockedFifoWriter() {
    if (writer_ < 0) return;
    ::kill(writer_, SIGKILL);
    int status = 0;
    // The wait is retried only when a signal interrupts it.
    while (::waitpid(writer_, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace klarvesta::testing
