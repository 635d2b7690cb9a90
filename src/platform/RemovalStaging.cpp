#include "platform/RemovalStaging.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/Paths.h"
#include "platform/RenameWithoutReplacing.h"

namespace klarvesta::fs {
namespace {

constexpr const char* kPrefix = ".klarvesta-removing-";
constexpr std::size_t kRandomDigits = 16;
// Names tried when a random name is taken already.
constexpr int kNameAttempts = 8;

std::string randomDigits() {
    std::random_device random;
    char digits[kRandomDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x%08x", random(), random());
    return digits;
}

// The first `limit` bytes of `name` at most, not cutting a UTF-8 sequence in two.
std::string shortened(const std::string& name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// The folder just made under the staging name is a folder of this user that nobody else may
// enter; fixed to mode 0700 when the umask took bits away.
bool isPrivateFolder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        errno = EEXIST;  // another folder took the name
        return false;
    }
    return (st.st_mode & 0700) == 0700 || ::fchmod(fd, 0700) == 0;
}

}  // namespace

std::string RemovalStaging::nameFor(const std::string& itemName) {
    const std::size_t fixed = std::char_traits<char>::length(kPrefix) + 1 + kRandomDigits;
    return kPrefix + shortened(itemName, NAME_MAX - fixed) + "-" + randomDigits();
}

RemovalStaging::RemovalStaging(const RemovalTarget& target) : target_(target) {
    const int parent = target.parent.get();
    bool made = false;
    for (int attempt = 0; attempt < kNameAttempts && !made; ++attempt) {
        name_ = nameFor(target.name);
        made = ::mkdirat(parent, name_.c_str(), 0700) == 0;
        if (!made && errno != EEXIST) break;
    }
    if (!made) {
        error_ = errno;
        return;
    }
    Descriptor folder(::openat(parent, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::optional<ItemInfo> info;
    if (folder.valid() && isPrivateFolder(folder.get())) info = itemInfoAt(folder.get(), "");
    if (!info) {
        error_ = errno;
        return;
    }
    path_ = paths::append(paths::parent(target.path), name_);
    info_ = *info;
    folder_ = std::move(folder);
}

RemovalStaging::Take RemovalStaging::take() {
    const TargetMove move = moveTarget(target_, folder_.get(), target_.name);
    switch (move.status) {
    case TargetMove::Status::moved:
        return Take::moved;
    case TargetMove::Status::changed:
        return move.strandedAtDestination ? Take::stranded : Take::changed;
    case TargetMove::Status::failed:
        break;
    }
    error_ = move.error;
    return move.error == ENOENT ? Take::changed : Take::failed;  // gone since it was checked
}

bool RemovalStaging::putBack() {
    return renameWithoutReplacing(folder_.get(), target_.name, target_.parent.get(), target_.name) == 0;
}

void RemovalStaging::remove() {
    const int parent = target_.parent.get();
    const auto named = itemInfoAt(parent, name_);
    if (named && isSameObject(*named, info_)) ::unlinkat(parent, name_.c_str(), AT_REMOVEDIR);
    folder_.reset();
}

}  // namespace klarvesta::fs
