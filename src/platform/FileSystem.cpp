/*
 * Answers questions about single items through lstat, fstatat and access, lists folders, reads
 * whole regular files and creates chains of folders. A listing opens the folder once, reads its
 * entries through FolderReader, types each one against the folder's handle and mount key, then
 * sorts them by name. A whole-file read goes through openRegularFile, which checks the type on a
 * path-only handle before anything is opened for reading. readRegularFile then bounds the size
 * both through fstat and during the read itself.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/Descriptor.h"
#include "platform/FolderReader.h"
#include "platform/MountIdentity.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace klarvesta::fs {
namespace {

// st_blocks counts 512-byte units, and the time joins seconds and nanoseconds: 12 s plus
// 500,000,000 ns gives 12.5.
ItemInfo infoFromStat(const struct stat& st) {
    ItemInfo info;
    info.type = itemTypeOfMode(st.st_mode);
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    info.modified = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    info.allocatedBytes = static_cast<std::int64_t>(st.st_blocks) * 512;
    info.logicalSize = static_cast<std::int64_t>(st.st_size);
    info.mode = st.st_mode;
    info.owner = st.st_uid;
    return info;
}

// Lists a folder, following a link at its own path only when asked to; errno is kept on failure.
std::optional<std::vector<DirEntry>> listEntries(const std::string& path, bool includeHidden, bool followLink,
                                                 int* error) {
    // Without followLink, O_NOFOLLOW makes the open fail when the path itself is a link, so a link
    // to a folder is not listed.
    const int noFollow = followLink ? 0 : O_NOFOLLOW;
    Descriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow));
    if (!folder.valid()) {
        if (error) *error = errno;
        return std::nullopt;
    }
    // The folder's mount key, taken from the open handle, goes to typeOfEntry for every entry;
    // without it the whole listing fails.
    const std::optional<MountKey> mount = mountKeyAt(folder.get(), "");
    if (!mount) {
        if (error) *error = errno;
        return std::nullopt;
    }
    std::vector<DirEntry> entries;
    FolderReader reader(folder.get());
    FolderEntry entry;
    while (reader.next(entry)) {
        if (includeHidden || !isHiddenName(entry.name))
            entries.push_back({entry.name, typeOfEntry(folder.get(), *mount, entry)});
    }
    // A read error part way through gives no partial listing: the entries gathered so far are
    // dropped.
    if (reader.error() != 0) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    // std::string comparison gives byte order, so "Zeta" sorts before "alpha".
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace

ItemType itemTypeOfMode(std::uint32_t mode) {
    if (S_ISLNK(mode)) return ItemType::symlink;
    if (S_ISDIR(mode)) return ItemType::directory;
    if (S_ISREG(mode)) return ItemType::regular;
    return ItemType::other;
}

std::string withoutTrailingSlashes(const std::string& path) {
    std::string out = path;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::optional<ItemInfo> itemInfo(const std::string& path) {
    // lstat("link/") would describe the link's target; the item itself is wanted.
    struct stat st {};
    if (::lstat(withoutTrailingSlashes(path).c_str(), &st) != 0) return std::nullopt;
    return infoFromStat(st);
}

std::optional<ItemInfo> itemInfoAt(int dirfd, const std::string& name) {
    struct stat st {};
    const int result = name.empty() ? ::fstat(dirfd, &st) : ::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    if (result != 0) return std::nullopt;
    return infoFromStat(st);
}

bool isSameObject(const ItemInfo& a, const ItemInfo& b) {
    return a.device == b.device && a.inode == b.inode && a.type == b.type;
}

bool isSameUnchangedItem(const ItemInfo& a, const ItemInfo& b) {
    return isSameObject(a, b) && a.modified == b.modified;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool existsAsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isReadable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }
bool isWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// The extension is lowercased once, so "APP" and "App" both match "app".
bool isPackageExtension(const std::string& extension) {
    static const std::array<const char*, 15> kBundleExtensions = {
        "app", "bundle", "framework", "plugin", "component", "vst", "vst3", "aaxplugin",
        "xcarchive", "xcodeproj", "xcworkspace", "kext", "appex", "saver", "photoslibrary"};
    std::string lower = text::lowercased(extension);
    return std::any_of(kBundleExtensions.begin(), kBundleExtensions.end(),
                       [&](const char* e) { return lower == e; });
}

bool isPackage(const std::string& path) {
    auto info = itemInfo(path);
    // itemInfo uses lstat, so a link named Foo.app is not a package even when it points at a
    // folder.
    return info && info->type == ItemType::directory && isPackageExtension(paths::extension(path));
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::optional<std::vector<DirEntry>> listDirectory(const std::string& path, bool includeHidden) {
    return listEntries(path, includeHidden, /*followLink=*/false, nullptr);
}

std::optional<std::vector<DirEntry>> listDirectory(const std::string& path, bool includeHidden, int& error) {
    return listEntries(path, includeHidden, /*followLink=*/false, &error);
}

std::optional<std::vector<DirEntry>> listDirectoryThroughLink(const std::string& path, bool includeHidden) {
    return listEntries(path, includeHidden, /*followLink=*/true, nullptr);
}

namespace {

// A descriptor open for reading on `path`, only when it names a regular file. The type is
// read from an O_PATH handle, which opens nothing: a FIFO, a device or a socket under the
// name is never opened (opening a FIFO would release a writer waiting on it). The handle is
// then re-opened through /proc, so the file read is the one whose type was checked; without
// /proc the path is opened again and must give the same file.
Descriptor openRegularFile(const std::string& path, bool followLinks) {
    // With followLinks false, both the path-only open and the fallback open refuse a link at the
    // path itself.
    const int noFollow = followLinks ? 0 : O_NOFOLLOW;
    Descriptor handle(::open(path.c_str(), O_PATH | O_CLOEXEC | noFollow));
    struct stat checked {};
    if (!handle.valid() || ::fstat(handle.get(), &checked) != 0 || !S_ISREG(checked.st_mode)) return Descriptor();
    // Opening through /proc/self/fd reopens the very object held by the handle, even if the name
    // was changed in between.
    const std::string reopen = "/proc/self/fd/" + std::to_string(handle.get());
    const int readFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    Descriptor fd(::open(reopen.c_str(), readFlags));
    // ENOENT here is taken to mean /proc is not available; the path is opened afresh and may now
    // name something else.
    if (!fd.valid() && errno == ENOENT) fd = Descriptor(::open(path.c_str(), readFlags | noFollow));
    struct stat st {};
    // Device and inode must match the checked object, so a file swapped in under the name between
    // the two opens is rejected.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != checked.st_dev ||
        st.st_ino != checked.st_ino)
        return Descriptor();
    return fd;
}

// Reads a regular file of at most `maxBytes` bytes whole; nullopt for a larger one.
std::optional<std::string> readRegularFile(const std::string& path, bool followLinks, std::size_t maxBytes) {
    Descriptor fd = openRegularFile(path, followLinks);
    struct stat st {};
    // fstat rejects a file that is already too large without reading it; readAll's limit catches
    // one that grows during the read.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return std::nullopt;
    std::string data;
    if (!fd.readAll(data, maxBytes)) return std::nullopt;
    return data;
}

}  // namespace

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) {
    return readRegularFile(path, /*followLinks=*/true, maxBytes);
}

std::optional<std::string> readSmallRegularFile(const std::string& path, std::size_t limit) {
    // Nothing is smaller than zero bytes; otherwise the largest accepted size is limit - 1, so a
    // limit of 4096 admits files of up to 4095 bytes.
    if (limit == 0) return std::nullopt;
    return readRegularFile(path, /*followLinks=*/false, limit - 1);
}

bool createDirectories(const std::string& path) {
    std::string current;
    // Each prefix of the path is made in turn, with the root skipped; mode 0755 is further
    // narrowed by the process umask.
    for (const auto& part : paths::components(paths::standardize(path))) {
        current = current.empty() ? part : paths::append(current, part);
        if (current == "/") continue;
        // EEXIST is accepted even when a file, not a folder, holds the name, which is why the
        // final check asks for a folder.
        if (::mkdir(current.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return existsAsDirectory(path);
}

}  // namespace klarvesta::fs
