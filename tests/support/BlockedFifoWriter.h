#pragma once
// A FIFO with a writer waiting for a reader: the writer, a child process, stays blocked in
// open(2) until something opens the FIFO for reading. Readers that must never open a FIFO
// are checked by asking afterwards whether the writer is still waiting.
#include <sys/types.h>

#include <string>

namespace klarvesta::testing {

class BlockedFifoWriter {
public:
    // Makes the FIFO at `path` (its folder must exist) and starts the writer.
    explicit BlockedFifoWriter(const std::string& path);
    ~BlockedFifoWriter();
    BlockedFifoWriter(const BlockedFifoWriter&) = delete;
    BlockedFifoWriter& operator=(const BlockedFifoWriter&) = delete;

    // True while the writer still waits (nobody opened the FIFO for reading). Gives a writer
    // that was released a moment to finish first.
    bool stillBlocked();

private:
    std::string path_;
    pid_t writer_ = -1;
};

}  // namespace klarvesta::testing
