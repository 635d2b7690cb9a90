#pragma once
// Reading the defaults domain's property-list file. The file is decoded under a budget that
// fits settings (a few lists of paths) and decoded again only when it changed on disk: every
// read opens the file and compares what fstat says of it with the last decode's file.
#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/PropertyList.h"

namespace klarvesta {

struct DomainFile {
    // undecodable: not a regular file, too large, malformed, not a dictionary at the root, or
    // past the settings budget once decoded. unreadable: it exists but cannot be read.
    enum class State { missing, decoded, undecodable, unreadable };

    State state = State::missing;
    plist::Value root = plist::Value::makeDictionary({});  // empty unless decoded
};

class DomainFileReader {
public:
    // The file at `path` as it is now. Thread-safe.
    std::shared_ptr<const DomainFile> read(const std::string& path) const;

    // How many times the file was decoded (reads of an unchanged file reuse the last decode).
    std::size_t decodeCount() const;

private:
    // What identifies one version of the file: it is replaced (new inode) or changed in place
    // (new size, modification or status-change time).
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::timespec modified{};
        std::timespec changed{};
        bool operator==(const Identity& other) const;
    };

    mutable std::mutex mutex_;
    mutable std::optional<Identity> lastIdentity_;
    mutable std::shared_ptr<const DomainFile> last_;
    mutable std::size_t decodeCount_ = 0;
};

}  // namespace klarvesta
