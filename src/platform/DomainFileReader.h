#pragma once
// Reading the defaults domain's property-list file. The file is decoded under a budget that
// fits settings (a few lists of paths) and decoded again only when it changed: every read
// opens the file, and takes the last decode when fstat shows the same version of the file
// (where file times are fine enough to tell versions apart) or when the bytes are those of
// the last decode.
#include <sys/stat.h>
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
    // For a decoded file: its format, and whether `root` holds all that the file says
    // (plist::Document::exact), so that it may be written back with one key changed.
    plist::Format format = plist::Format::xml;  // XML for a file that was not decoded
    bool exact = true;
};

// Settings bytes decoded as every read of the file decodes them: no larger than
// read_limits::kSettingsFileBytes, within read_limits::kSettingsDecodeBudget, and with a
// dictionary at the root; nullopt otherwise. A change is written only in bytes that decode
// this way, so the store reads back every file it writes.
std::optional<plist::Document> decodeDomainBytes(const std::string& bytes);

class DomainFileReader {
public:
    // How the reader learns the status of an open file; tests stand in file systems whose
    // times are coarse.
    using StatusFunction = int (*)(int fd, struct stat* info);

    explicit DomainFileReader(StatusFunction status = ::fstat) : status_(status) {}

    // The file at `path` as it is now. Thread-safe.
    std::shared_ptr<const DomainFile> read(const std::string& path) const;
    // The same, taken from the last decode only when the bytes are the same whatever the
    // file's times say: for a change about to be written over the file.
    std::shared_ptr<const DomainFile> readBeforeChange(const std::string& path) const;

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

    std::shared_ptr<const DomainFile> read(const std::string& path, bool trustFileTimes) const;

    StatusFunction status_;
    mutable std::mutex mutex_;
    mutable std::optional<Identity> lastIdentity_;  // set only while file times tell versions apart
    mutable std::string lastBytes_;                 // what the last decode was made from
    mutable std::shared_ptr<const DomainFile> last_;
    mutable std::size_t decodeCount_ = 0;
};

}  // namespace klarvesta
