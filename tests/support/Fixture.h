#pragma once
// Fixture trees for tests: a fresh temporary folder per test, files of exact allocated
// sizes, links, unreadable folders and property lists.
#include <cstdint>
#include <string>

#include "platform/PropertyList.h"
#include "support/Printers.h"

namespace klarvesta::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() joined with a relative path.
    std::string operator/(const std::string& relative) const;

private:
    std::string path_;
};

// Creates the folder and its parents.
void makeDirs(const std::string& path);
// Writes `contents` to a file, creating parent folders.
void writeFile(const std::string& path, const std::string& contents);
// A file whose allocated size is `bytes` rounded up to whole blocks (fallocate, not sparse);
// its logical size is `bytes` too.
void makeAllocatedFile(const std::string& path, std::int64_t bytes);
// Allocated bytes of a file as the system reports them.
std::int64_t allocatedBytes(const std::string& path);
void makeSymlink(const std::string& target, const std::string& linkPath);
void setMode(const std::string& path, unsigned mode);
// Sets the modification time (seconds since the Unix epoch).
void setModified(const std::string& path, double seconds);
void writePlist(const std::string& path, const plist::Value& value, plist::Format format);
// True when running as root (permission tests must run under another user id).
bool runningAsRoot();

}  // namespace klarvesta::testing
