#include "platform/DomainFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/Descriptor.h"
#include "platform/ReadLimits.h"

namespace klarvesta {
namespace {

std::shared_ptr<const DomainFile> withState(DomainFile::State state) {
    auto file = std::make_shared<DomainFile>();
    file->state = state;
    return file;
}

std::shared_ptr<const DomainFile> decode(const std::string& bytes) {
    auto document = decodeDomainBytes(bytes);
    if (!document) return withState(DomainFile::State::undecodable);
    auto file = std::make_shared<DomainFile>();
    file->state = DomainFile::State::decoded;
    file->root = std::move(document->root);
    file->format = document->format;
    file->exact = document->exact;
    return file;
}

// File times come from a clock that ticks every few milliseconds, so a change made in the
// same tick as the last one may leave every time as it was. A version is known by its times
// only once its last change is this much older than the read.
constexpr std::int64_t kTimestampTickNanoseconds = 50'000'000;

// A file system that keeps whole seconds (or two) only leaves a second's edits of the same
// size with the same times: a status-change time on a whole second is taken for one.
bool hasFineTimes(const struct stat& info) { return info.st_ctim.tv_nsec != 0; }

bool sameTime(const std::timespec& a, const std::timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

std::int64_t nanoseconds(const std::timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

bool changedWellBefore(const std::timespec& changed, const std::timespec& now) {
    return nanoseconds(changed) + kTimestampTickNanoseconds < nanoseconds(now);
}

}  // namespace

std::optional<plist::Document> decodeDomainBytes(const std::string& bytes) {
    if (bytes.size() > read_limits::kSettingsFileBytes) return std::nullopt;
    plist::DecodeBudget budget(read_limits::kSettingsDecodeBudget);
    auto document = plist::parseDocument(bytes, budget);
    if (!document || !document->root.isDictionary()) return std::nullopt;
    return document;
}

bool DomainFileReader::Identity::operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

std::shared_ptr<const DomainFile> DomainFileReader::read(const std::string& path) const {
    return read(path, true);
}

std::shared_ptr<const DomainFile> DomainFileReader::readBeforeChange(const std::string& path) const {
    return read(path, false);
}

std::shared_ptr<const DomainFile> DomainFileReader::read(const std::string& path, bool trustFileTimes) const {
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // O_NONBLOCK: a FIFO put in the file's place must not hang the reader.
    fs::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return withState(errno == ENOENT ? DomainFile::State::missing : DomainFile::State::unreadable);
    struct stat info {};
    if (status_(fd.get(), &info) != 0) return withState(DomainFile::State::unreadable);
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > read_limits::kSettingsFileBytes)
        return withState(DomainFile::State::undecodable);

    const Identity identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    std::lock_guard guard(mutex_);
    if (trustFileTimes && lastIdentity_ == identity) return last_;
    std::string bytes;
    if (!fd.readAll(bytes, read_limits::kSettingsFileBytes)) return withState(DomainFile::State::unreadable);
    if (!last_ || bytes != lastBytes_) {
        ++decodeCount_;
        last_ = decode(bytes);
        lastBytes_ = std::move(bytes);
    }
    if (hasFineTimes(info) && changedWellBefore(info.st_ctim, now)) {
        lastIdentity_ = identity;
    } else {
        lastIdentity_.reset();
    }
    return last_;
}

std::size_t DomainFileReader::decodeCount() const {
    std::lock_guard guard(mutex_);
    return decodeCount_;
}

}  // namespace klarvesta
