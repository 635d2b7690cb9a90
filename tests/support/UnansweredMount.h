#pragma once
// A FUSE file system whose server never answers (tests/fuse/SilentFuseServer.cpp), mounted at
// a folder for the length of a test: whoever asks for the attributes of its mount point waits
// until the server is gone.
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace klarvesta::testing {

class UnansweredMount {
public:
    // Starts the server `serverPath` on the existing folder `mountPoint`, followed by
    // `arguments`, and waits until it reports the mount.
    UnansweredMount(const std::string& serverPath, const std::string& mountPoint,
                    const std::vector<std::string>& arguments = {})
        : UnansweredMount(serverPath, mountPoint, arguments, "") {}
    // The same for a server that takes the path of a request log as its argument: it writes
    // there the name of every request it is sent (see requests()).
    static UnansweredMount withRequestLog(const std::string& serverPath, const std::string& mountPoint,
                                          const std::string& requestLog) {
        return UnansweredMount(serverPath, mountPoint, {requestLog}, requestLog);
    }
    // Ends the server and detaches the mount.
    ~UnansweredMount();
    UnansweredMount(const UnansweredMount&) = delete;
    UnansweredMount& operator=(const UnansweredMount&) = delete;

    bool mounted() const { return mounted_; }
    // Why the file system could not be mounted.
    const std::string& problem() const { return problem_; }

    // The requests the server was sent so far, one name a line ("getattr\n"); empty when it
    // was asked nothing or was started without a log.
    std::string requests() const;

    // Kills the server: the kernel then aborts the connection, and every request still waiting
    // for an answer fails at once. The mount stays, answering every request with an error.
    void abort();

private:
    UnansweredMount(const std::string& serverPath, const std::string& mountPoint,
                    const std::vector<std::string>& arguments, const std::string& requestLog);
    void detach();

    std::string mountPoint_;
    std::string requestLog_;
    pid_t server_ = -1;
    bool mounted_ = false;
    std::string problem_;
};

// The never-answering server built with the tests, or nullptr where libfuse3 was missing at
// build time (the test program that uses it is given its path as KLARVESTA_SILENT_FUSE_SERVER).
inline const char* silentFuseServer() {
#ifdef KLARVESTA_SILENT_FUSE_SERVER
    return KLARVESTA_SILENT_FUSE_SERVER;
#else
    return nullptr;
#endif
}

// Why no file system that never answers can be mounted here, or "" when one can.
inline std::string unansweredMountUnavailable() {
    if (silentFuseServer() == nullptr)
        return "libfuse3 was not installed when the tests were built (scripts/install-deps.sh installs libfuse3-dev): "
               "the FUSE server that never answers could not be built";
    if (::access("/dev/fuse", F_OK) != 0) return "/dev/fuse is missing: no FUSE file system can be mounted";
    return "";
}

}  // namespace klarvesta::testing
