#pragma once
// File-system queries, folder listings and whole-file reads (walks: Walk.h). Nothing here follows a symbolic link unless its name says so.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klarvesta::fs {

enum class ItemType { regular, directory, symlink, other };

// What lstat says about an item (the item itself, never a link's target).
struct ItemInfo {
    ItemType type = ItemType::other;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    double modified = 0;          // seconds since the Unix epoch, sub-second precision
    std::int64_t allocatedBytes = 0;  // st_blocks * 512
    std::int64_t logicalSize = 0;     // st_size
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
};

// The type that the S_IFMT bits of `mode` give.
ItemType itemTypeOfMode(std::uint32_t mode);

// A trailing "/" does not make it follow a link.
std::optional<ItemInfo> itemInfo(const std::string& path);

// The same for `name` inside the folder handle `dirfd` (links not followed); an empty
// `name` describes the handle itself.
std::optional<ItemInfo> itemInfoAt(int dirfd, const std::string& name);

// The same object: device, inode and type.
bool isSameObject(const ItemInfo& a, const ItemInfo& b);
// The same object, unchanged: device, inode, type and modification time.
bool isSameUnchangedItem(const ItemInfo& a, const ItemInfo& b);

// The path without trailing "/" characters ("/" stays "/").
std::string withoutTrailingSlashes(const std::string& path);

// Existence and type tests that follow links, like the platform's fileExists(atPath:).
bool exists(const std::string& path);
bool existsAsDirectory(const std::string& path);

// access(2) tests for the current user.
bool isReadable(const std::string& path);
bool isWritable(const std::string& path);

// True for a directory whose extension is a bundle extension (app, component, vst3 ...),
// compared without regard to letter case.
bool isPackageExtension(const std::string& extension);
bool isPackage(const std::string& path);

struct DirEntry {
    std::string name;
    ItemType type = ItemType::other;  // of the entry itself (links are not followed)
};

// The entries of a folder in byte order of their names; nullopt when the folder cannot be
// listed (missing, not a folder, a link to a folder, unreadable).
std::optional<std::vector<DirEntry>> listDirectory(const std::string& path, bool includeHidden = true);
// The same, with the errno of a failed listing in `error`.
std::optional<std::vector<DirEntry>> listDirectory(const std::string& path, bool includeHidden, int& error);
// The same, except that a link at `path` itself is followed to the folder it names, as the
// platform's contentsOfDirectory(atPath:) does; nothing inside is followed (each entry's type is
// that of the entry itself). nullopt when no folder can be listed there.
std::optional<std::vector<DirEntry>> listDirectoryThroughLink(const std::string& path, bool includeHidden);

bool isHiddenName(std::string_view name);

// Reads a whole regular file (links followed); nullopt when it cannot be read, is not a regular
// file (a FIFO, a device, a folder) or is larger than maxBytes. The type is taken from a
// path-only handle first: anything but a regular file is never opened for reading.
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes);

// Reads a whole file only when it is a regular file (not a link) smaller than `limit` bytes;
// like readFile, nothing but a regular file is ever opened.
std::optional<std::string> readSmallRegularFile(const std::string& path, std::size_t limit);

// mkdir -p; true when the folder exists afterwards.
bool createDirectories(const std::string& path);

}  // namespace klarvesta::fs
