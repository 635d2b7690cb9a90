#include "platform/Removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Paths.h"

namespace klarvesta::fs {
namespace {

std::string failure(const std::string& path, int error) {
    return "Could not remove " + path + ": " + std::strerror(error);
}

// An owned descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Opens the folder at an absolute, standardized path one component at a time, refusing a
// symbolic link at every step. The descriptor only serves as a base for the *at calls.
Descriptor openFolderWithoutLinks(const std::string& folder) {
    Descriptor current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const auto& part : paths::components(folder)) {
        if (part == "/" || !current.valid()) continue;
        current = Descriptor(::openat(current.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

// The names in an open folder, "." and ".." left out; nullopt with errno on failure.
std::optional<std::vector<std::string>> entryNames(int folderFd) {
    int copy = ::dup(folderFd);
    if (copy < 0) return std::nullopt;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        int error = errno;
        ::close(copy);
        errno = error;
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return names;
}

// One folder being emptied: its descriptor, its entries and the next one to remove.
struct Frame {
    Descriptor fd;
    std::string path;
    std::vector<std::string> names;
    std::size_t next = 0;
};

// Opens `name` inside `parentFd` as a folder (never through a link) and lists it.
std::optional<std::string> pushFolder(std::vector<Frame>& stack, int parentFd, const std::string& name,
                                      const std::string& path) {
    Descriptor fd(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return failure(path, errno);
    auto names = entryNames(fd.get());
    if (!names) return failure(path, errno);
    stack.push_back(Frame{std::move(fd), path, std::move(*names), 0});
    return std::nullopt;
}

// Empties and removes the folder `name` inside `parentFd`, depth first, without recursion
// (deep trees cost heap, not stack).
std::optional<std::string> removeFolder(int parentFd, const std::string& name, const std::string& path,
                                        dev_t device) {
    std::vector<Frame> stack;
    if (auto error = pushFolder(stack, parentFd, name, path)) return error;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.names.size()) {
            std::string folderName = paths::lastComponent(top.path);
            std::string folderPath = top.path;
            stack.pop_back();
            int base = stack.empty() ? parentFd : stack.back().fd.get();
            if (::unlinkat(base, folderName.c_str(), AT_REMOVEDIR) != 0) return failure(folderPath, errno);
            continue;
        }
        const std::string entry = top.names[top.next++];
        const std::string entryPath = paths::append(top.path, entry);
        struct stat st {};
        if (::fstatat(top.fd.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // already gone
            return failure(entryPath, errno);
        }
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(top.fd.get(), entry.c_str(), 0) != 0 && errno != ENOENT) return failure(entryPath, errno);
            continue;
        }
        if (st.st_dev != device) return failure(entryPath, EXDEV);
        if (auto error = pushFolder(stack, top.fd.get(), entry, entryPath)) return error;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> removeItem(const std::string& path) {
    const std::string target = paths::standardize(path);
    if (target == "/") return failure(target, EBUSY);
    const std::string name = paths::lastComponent(target);
    Descriptor parent = openFolderWithoutLinks(paths::parent(target));
    if (!parent.valid()) return failure(target, errno);
    struct stat st {};
    if (::fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return failure(target, errno);
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(parent.get(), name.c_str(), 0) != 0) return failure(target, errno);
        return std::nullopt;
    }
    // A folder where another file system is mounted is not emptied.
    struct stat parentStat {};
    if (::fstat(parent.get(), &parentStat) != 0) return failure(target, errno);
    if (parentStat.st_dev != st.st_dev) return failure(target, EXDEV);
    return removeFolder(parent.get(), name, target, st.st_dev);
}

}  // namespace klarvesta::fs
