#include "platform/RemovalRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <string_view>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RemovalLock.h"
#include "platform/UserFolders.h"

namespace klarvesta::fs {
namespace {

constexpr const char* kFileName = "private-folders";
constexpr const char* kNewFileName = "private-folders.new";

// A line: "<state> <device> <inode> <birth> <path>\n", where <state> is '+' for a record and
// '-' for a forgotten one, <birth> is "-" or "<seconds>.<nanoseconds>", and <path> is the
// path's bytes in lower-case hexadecimal.
constexpr char kLive = '+';
constexpr char kDropped = '-';
// Each number is at most 20 digits; the birth time at most 31 characters.
constexpr std::size_t kMaxLineBytes = 2 + 21 + 21 + 32 + 2 * RemovalRecords::kMaxPathBytes + 1;
// Lines the file holds before it is rewritten without its forgotten records.
constexpr std::size_t kMaxLines = 2 * RemovalRecords::kMaxRecords;
constexpr std::size_t kMaxFileBytes = kMaxLines * kMaxLineBytes;

// How long adding a record waits for another process of this user that adds one.
constexpr std::chrono::milliseconds kLockWait{2000};
// How often forgetting a record follows the file into a rewritten one.
constexpr int kDropAttempts = 8;

constexpr int kReadFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Owned by this user, and nobody else may write to it.
bool isOnlyThisUsers(const struct stat& st) {
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The records folder, opened for reading, when it is a folder only this user may write to;
// made first (with the folders above it) when `create`. Invalid with errno set otherwise. The
// folders above it are the user's own setting (the home folder, $XDG_STATE_HOME), and links on
// that way are followed, as a home folder under a linked /home needs; the records folder
// itself is never a link.
Descriptor openFolder(const std::string& folder, bool create) {
    const std::string above = paths::parent(folder);
    if (create && !createDirectories(above)) return Descriptor();
    Descriptor parent(::open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return parent;
    const std::string name = paths::lastComponent(folder);
    if (create && ::mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST) return Descriptor();
    Descriptor handle(::openat(parent.get(), name.c_str(), kReadFolder));
    struct stat st {};
    if (!handle.valid() || ::fstat(handle.get(), &st) != 0) return Descriptor();
    if (!isOnlyThisUsers(st)) {
        errno = EPERM;
        return Descriptor();
    }
    return handle;
}

// The records file in `folder`, when it is a regular file only this user may write to.
Descriptor openFile(int folder, const char* name, int flags) {
    Descriptor file(::openat(folder, name, flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    struct stat st {};
    if (!file.valid() || ::fstat(file.get(), &st) != 0) return Descriptor();
    if (!S_ISREG(st.st_mode) || !isOnlyThisUsers(st)) {
        errno = EPERM;
        return Descriptor();
    }
    return file;
}

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

std::optional<std::string> decodePath(std::string_view hex) {
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * RemovalRecords::kMaxPathBytes) return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        if (!isLowerHex(hex[i]) || !isLowerHex(hex[i + 1])) return std::nullopt;
        path += static_cast<char>(hexValue(hex[i]) * 16 + hexValue(hex[i + 1]));
    }
    if (path.front() != '/' || path.find('\0') != std::string::npos || paths::standardize(path) != path)
        return std::nullopt;
    return path;
}

bool parseBirth(std::string_view text, FolderIdentity& identity) {
    if (text == "-") return true;
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    identity.hasBirthTime = true;
    return parseNumber(text.substr(0, dot), identity.birthSeconds) &&
           parseNumber(text.substr(dot + 1), identity.birthNanoseconds) && identity.birthNanoseconds < 1'000'000'000;
}

// One line of the file, where it starts, and whether it is a record or a forgotten one.
struct Line {
    StagingRecord record;
    std::size_t offset = 0;
    bool live = false;
};

// The line without its newline, or nothing when it is not a whole record.
std::optional<Line> parseLine(std::string_view text, std::size_t offset) {
    std::string_view fields[5];
    std::size_t count = 0;
    for (std::size_t space = 0; space != std::string_view::npos; ++count) {
        if (count == 5) return std::nullopt;
        space = text.find(' ');
        fields[count] = text.substr(0, space);
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    if (count != 5) return std::nullopt;
    if (fields[0].size() != 1 || (fields[0][0] != kLive && fields[0][0] != kDropped)) return std::nullopt;
    Line line;
    line.offset = offset;
    line.live = fields[0][0] == kLive;
    FolderIdentity& identity = line.record.identity;
    if (!parseNumber(fields[1], identity.device) || !parseNumber(fields[2], identity.inode) ||
        !parseBirth(fields[3], identity))
        return std::nullopt;
    auto path = decodePath(fields[4]);
    if (!path) return std::nullopt;
    line.record.path = std::move(*path);
    return line;
}

// The whole lines of `bytes` that read as records; an unfinished last line is left out.
std::vector<Line> parseLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t end = bytes.find('\n', offset);
        if (end == std::string_view::npos) break;
        if (auto line = parseLine(bytes.substr(offset, end - offset), offset)) lines.push_back(std::move(*line));
        offset = end + 1;
    }
    return lines;
}

std::string encode(const StagingRecord& record) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const FolderIdentity& identity = record.identity;
    std::string line(1, kLive);
    line += ' ' + std::to_string(identity.device) + ' ' + std::to_string(identity.inode) + ' ';
    line += identity.hasBirthTime
                ? std::to_string(identity.birthSeconds) + '.' + std::to_string(identity.birthNanoseconds)
                : "-";
    line += ' ';
    for (unsigned char byte : record.path) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 15];
    }
    return line + '\n';
}

// What the file behind `file` holds, read from its start; `whole` is false when it is larger
// than any file these records make (then only its first kMaxFileBytes count).
struct Contents {
    std::vector<Line> lines;
    bool whole = true;
};
std::optional<Contents> readContents(int file) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return std::nullopt;
    // Room for what is there now, and one byte more to tell a file larger than the limit.
    std::string bytes(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxFileBytes) + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::pread(file, bytes.data() + size, bytes.size() - size, static_cast<off_t>(size));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    const bool whole = size <= kMaxFileBytes;
    bytes.resize(std::min(size, kMaxFileBytes));
    return Contents{parseLines(bytes), whole};
}

// Marks every line of one of `records` in the file behind `file` forgotten, and syncs it.
bool markDropped(int file, const std::vector<StagingRecord>& records) {
    const auto contents = readContents(file);
    if (!contents) return false;
    bool marked = false;
    for (const Line& line : contents->lines) {
        if (!line.live || std::find(records.begin(), records.end(), line.record) == records.end()) continue;
        if (::pwrite(file, &kDropped, 1, static_cast<off_t>(line.offset)) != 1) return false;
        marked = true;
    }
    return !marked || ::fdatasync(file) == 0;
}

// The file named kFileName in `folder` is still the one open as `file`.
bool stillTheFile(int folder, int file) {
    struct stat named {}, open {};
    return ::fstatat(folder, kFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Writes the newest records of `lines` (at most kMaxRecords - 1 of them) and `added` as a new
// file in place of `old`. Records forgotten in `old` meanwhile (forgetting takes no lock) are
// forgotten in the new file too: any forgotten before the new file took the name show in
// `old` now, and anyone forgetting later finds the new file under the name.
bool rewrite(int folder, int old, const std::vector<Line>& lines, const StagingRecord& added) {
    std::vector<StagingRecord> kept;
    for (const Line& line : lines)
        if (line.live) kept.push_back(line.record);
    if (kept.size() >= RemovalRecords::kMaxRecords)
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(RemovalRecords::kMaxRecords - 1));
    kept.push_back(added);
    std::string bytes;
    for (const StagingRecord& record : kept) bytes += encode(record);
    Descriptor file = openFile(folder, kNewFileName, O_RDWR | O_CREAT | O_TRUNC);
    if (!file.valid() || !file.writeAll(bytes) || ::fsync(file.get()) != 0) return false;
    // Synced with its folder: a crash must not bring back the old file without what is
    // forgotten in the new one from now on.
    if (::renameat(folder, kNewFileName, folder, kFileName) != 0 || ::fsync(folder) != 0) return false;
    const auto now = readContents(old);
    if (!now) return false;
    std::vector<StagingRecord> dropped;
    for (const Line& line : now->lines)
        if (!line.live) dropped.push_back(line.record);
    return markDropped(file.get(), dropped);
}

}  // namespace

std::optional<FolderIdentity> identityOf(int fd) {
    struct statx st {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_BASIC_STATS | STATX_BTIME,
                &st) != 0)
        return std::nullopt;
    if ((st.stx_mask & (STATX_TYPE | STATX_INO)) != (STATX_TYPE | STATX_INO) || !S_ISDIR(st.stx_mode)) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    FolderIdentity identity;
    identity.device = (static_cast<std::uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
    identity.inode = st.stx_ino;
    if ((st.stx_mask & STATX_BTIME) != 0) {
        identity.hasBirthTime = true;
        identity.birthSeconds = st.stx_btime.tv_sec;
        identity.birthNanoseconds = st.stx_btime.tv_nsec;
    }
    return identity;
}

RemovalRecords::RemovalRecords(std::string folder) : folder_(paths::standardize(folder)) {}

RemovalRecords RemovalRecords::ofThisUser() {
    return RemovalRecords(paths::append(userfolders::stateHome(), "klarvesta"));
}

bool RemovalRecords::add(const StagingRecord& record) const {
    const std::string line = encode(record);
    if (record.path.size() > kMaxPathBytes || !parseLine(std::string_view(line).substr(0, line.size() - 1), 0))
        return false;
    const Descriptor folder = openFolder(folder_, true);
    // The lock goes with the folder's handle.
    if (!folder.valid() || lockExclusivelyWithin(folder.get(), kLockWait) != 0) return false;
    const Descriptor file = openFile(folder.get(), kFileName, O_RDWR | O_CREAT);
    const auto contents = file.valid() ? readContents(file.get()) : std::nullopt;
    if (!contents) return false;
    std::size_t live = 0;
    for (const Line& entry : contents->lines) live += entry.live ? 1 : 0;
    if (!contents->whole || contents->lines.size() >= kMaxLines || live >= kMaxRecords)
        return rewrite(folder.get(), file.get(), contents->lines, record);
    const off_t end = ::lseek(file.get(), 0, SEEK_END);
    // A line cut short by a crash is finished, so that the record added reads whole.
    const bool cut = end > 0 && [&] {
        char last = '\n';
        return ::pread(file.get(), &last, 1, end - 1) == 1 && last != '\n';
    }();
    return end >= 0 && file.writeAll(cut ? "\n" + line : line) && ::fdatasync(file.get()) == 0;
}

bool RemovalRecords::drop(const StagingRecord& record) const {
    const Descriptor folder = openFolder(folder_, false);
    if (!folder.valid()) return errno == ENOENT;
    for (int attempt = 0; attempt < kDropAttempts; ++attempt) {
        const Descriptor file = openFile(folder.get(), kFileName, O_RDWR);
        if (!file.valid()) return errno == ENOENT;
        if (!markDropped(file.get(), {record})) return false;
        if (stillTheFile(folder.get(), file.get())) return true;
    }
    return false;
}

std::vector<StagingRecord> RemovalRecords::list() const {
    std::vector<StagingRecord> records;
    const Descriptor folder = openFolder(folder_, false);
    const Descriptor file = folder.valid() ? openFile(folder.get(), kFileName, O_RDONLY) : Descriptor();
    const auto contents = file.valid() ? readContents(file.get()) : std::nullopt;
    if (!contents) return records;
    for (const Line& line : contents->lines)
        if (line.live) records.push_back(line.record);
    return records;
}

}  // namespace klarvesta::fs
