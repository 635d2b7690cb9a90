#include "platform/UserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "platform/RenameWithoutReplacing.h"
#include "platform/Text.h"

namespace klarvesta {
namespace {

constexpr const char* kDomainFolder = "klarvesta";
constexpr const char* kDomainFileName = "com.zel.klarvesta.plist";

// ---- Writing the domain file ----

// An exclusive lock on "<file>.lock", held while the file is read, changed and replaced.
class DomainLock {
public:
    explicit DomainLock(const std::string& filePath)
        : fd_(::open((filePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (!fd_.valid()) return;
        int result = 0;
        do {
            result = ::flock(fd_.get(), LOCK_EX);
        } while (result != 0 && errno == EINTR);
        locked_ = result == 0;
    }
    ~DomainLock() {
        if (locked_) ::flock(fd_.get(), LOCK_UN);
    }
    bool locked() const { return locked_; }

private:
    fs::Descriptor fd_;
    bool locked_ = false;
};

void syncFolder(const std::string& folder) {
    fs::Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// Gives the new file `fd` the permissions of the regular file at `path`, and its owner and
// group where this process may set them (else the group alone, where it may). A new file
// keeps the private mode it was made with.
bool takeOverAttributes(int fd, const std::string& path) {
    struct stat old {};
    if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return true;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    return ::fchmod(fd, old.st_mode & 0777) == 0;
}

// Temporary file in the same folder, given the file's attributes, written and synced, then
// renamed over the file.
bool replaceAtomically(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".tmp-XXXXXX";
    fs::Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) return false;
    bool ok = takeOverAttributes(fd.get(), path) && fd.writeAll(bytes) && ::fsync(fd.get()) == 0 &&
              ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(paths::parent(path));
    return true;
}

// Moves an undecodable file to the first free "<file>.corrupt[-N]"; the new path, or "".
std::string keepAside(const std::string& path) {
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        std::string target = path + ".corrupt" + (attempt == 1 ? "" : "-" + std::to_string(attempt));
        if (fs::renameWithoutReplacing(AT_FDCWD, path, AT_FDCWD, target) == 0) {
            std::fprintf(stderr, "klarvesta: the settings file %s could not be decoded and was moved to %s\n",
                         path.c_str(), target.c_str());
            return target;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) return "";
    }
    return "";
}

bool isStorableText(const std::string& s) {
    return s.find('\0') == std::string::npos && text::isValidUtf8(s);
}

void putValue(plist::Value& root, const std::string& key, std::optional<plist::Value> value) {
    auto& entries = root.dictionary;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key != key) continue;
        if (value) {
            it->value = std::move(*value);
        } else {
            entries.erase(it);
        }
        return;
    }
    if (value) entries.emplace_back(key, std::move(*value));
}

// The bytes to write in `format`, or nullopt unless every read of the file would decode them
// as exactly `root`: libplist cannot write everything it reads (a text with a zero
// character, for one), a change must not alter what it was not asked to, and a file past
// the settings limits would read as undecodable.
std::optional<std::string> encodeDomain(const plist::Value& root, plist::Format format) {
    std::string bytes = plist::serialize(root, format);
    auto decoded = decodeDomainBytes(bytes);
    if (!decoded || !decoded->exact || !plist::identical(decoded->root, root)) return std::nullopt;
    return bytes;
}

std::string configurationFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return paths::standardize(xdg);
    return paths::append(locations::home(), ".config");
}

}  // namespace

UserDefaults::UserDefaults(std::string filePath, DomainFileReader::StatusFunction status)
    : filePath_(std::move(filePath)), reader_(status) {}

UserDefaults& UserDefaults::standard() {
    static UserDefaults instance(standardFilePath());
    return instance;
}

std::string UserDefaults::standardFilePath() {
    return paths::append(paths::append(configurationFolder(), kDomainFolder), kDomainFileName);
}

std::optional<bool> UserDefaults::boolean(const std::string& key) const {
    auto file = reader_.read(filePath_);
    const plist::Value* value = file->root.find(key);
    if (value == nullptr || value->type != plist::Value::Type::boolean) return std::nullopt;
    return value->boolean;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    auto file = reader_.read(filePath_);
    const plist::Value* value = file->root.find(key);
    if (value == nullptr || !value->isString()) return std::nullopt;
    return value->string;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(const std::string& key) const {
    auto file = reader_.read(filePath_);
    const plist::Value* value = file->root.find(key);
    if (value == nullptr || !value->isArray()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(value->array.size());
    for (const auto& item : value->array) {
        if (!item.isString()) return std::nullopt;
        texts.push_back(item.string);
    }
    return texts;
}

std::optional<std::string> UserDefaults::data(const std::string& key) const {
    auto file = reader_.read(filePath_);
    const plist::Value* value = file->root.find(key);
    if (value == nullptr || !value->isData()) return std::nullopt;
    return value->string;
}

bool UserDefaults::contains(const std::string& key) const {
    return reader_.read(filePath_)->root.find(key) != nullptr;
}

bool UserDefaults::setBoolean(const std::string& key, bool value) {
    return store(key, plist::Value::makeBoolean(value));
}

bool UserDefaults::setString(const std::string& key, const std::string& value) {
    if (!isStorableText(value)) return false;
    return store(key, plist::Value::makeString(value));
}

bool UserDefaults::setStringArray(const std::string& key, const std::vector<std::string>& value) {
    std::vector<plist::Value> items;
    items.reserve(value.size());
    for (const auto& text : value) {
        if (!isStorableText(text)) return false;
        items.push_back(plist::Value::makeString(text));
    }
    return store(key, plist::Value::makeArray(std::move(items)));
}

bool UserDefaults::setData(const std::string& key, const std::string& bytes) {
    return store(key, plist::Value::makeData(bytes));
}

bool UserDefaults::remove(const std::string& key) { return store(key, std::nullopt); }

bool UserDefaults::store(const std::string& key, std::optional<plist::Value> value) {
    if (key.empty() || !isStorableText(key)) return false;
    // Writes go to the file a link points at, so that a linked settings file stays linked.
    const std::string path = paths::resolveSymlinks(filePath_);
    if (!fs::createDirectories(paths::parent(path))) return false;
    {
        DomainLock lock(path);
        if (!lock.locked()) return false;
        // The bytes as they are now, whatever the file's times say, so that an edit made
        // outside this store is never written over unseen.
        auto file = reader_.readBeforeChange(path);
        if (file->state == DomainFile::State::unreadable) return false;
        if (file->state == DomainFile::State::decoded && !file->exact) return false;
        if (file->state == DomainFile::State::undecodable) {
            std::string keptAside = keepAside(path);
            if (keptAside.empty()) return false;
            std::lock_guard guard(mutex_);
            keptAsidePath_ = keptAside;
        }
        plist::Value root = file->root;
        putValue(root, key, std::move(value));
        // A file that was not decoded (missing, or kept aside) is written as XML.
        auto bytes = encodeDomain(root, file->format);
        if (!bytes || !replaceAtomically(path, *bytes)) return false;
    }
    notify(key);
    return true;
}

UserDefaults::ObserverId UserDefaults::addObserver(Observer observer) {
    std::lock_guard guard(mutex_);
    ObserverId id = nextObserverId_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void UserDefaults::removeObserver(ObserverId id) {
    std::lock_guard guard(mutex_);
    observers_.erase(id);
}

std::size_t UserDefaults::decodeCount() const { return reader_.decodeCount(); }

std::string UserDefaults::lastKeptAsidePath() const {
    std::lock_guard guard(mutex_);
    return keptAsidePath_;
}

void UserDefaults::notify(const std::string& key) {
    std::vector<Observer> toCall;
    {
        std::lock_guard guard(mutex_);
        for (const auto& [id, observer] : observers_) toCall.push_back(observer);
    }
    for (const auto& observer : toCall) observer(key);
}

}  // namespace klarvesta
