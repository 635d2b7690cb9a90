#pragma once
// The depth-first walk of a folder tree. Folders are read by handle (see TreeFolder.h): one
// folder is open while it is read, entry types come from the listing (where it gives none, from
// the entry's own handle once it was found on the root's mount), links are reported and never
// entered, nor is a folder on another mounted file system than the root.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace klarvesta::fs {

// One item met by walk(); `info` is its lstat, absent when that failed or was not asked for.
struct WalkEntry {
    std::string path;
    std::string name;
    int depth = 1;  // 1 for the direct children of the root
    ItemType type = ItemType::other;
    std::optional<ItemInfo> info;
    // Another file system is mounted here (a bind mount of the same disk included): the
    // entry is reported without `info` and never entered.
    bool isMountPoint = false;
};

enum class WalkAction { proceed, skipDescendants, stop };

struct WalkOptions {
    bool includeHidden = true;
    bool enterPackages = true;
    bool wantInfo = true;  // lstat every entry (needed for sizes and identities)
    // Siblings in descending byte order of their names: the order in which a last-in,
    // first-out work list fed with each listing in turn takes them.
    bool lastNameFirst = false;
};

struct WalkCallbacks {
    // Called for every entry, in pre-order; decides whether a folder is entered.
    std::function<WalkAction(const WalkEntry&)> visit;
    // Called with the path of a folder that could not be read (or the root) and errno; answers
    // whether the walk goes on.
    std::function<bool(const std::string& path, int error)> onError;
    // Called once a folder has been read (the root first), before any of its entries is
    // reported, with its entries in the order they will be reported.
    std::function<void(const std::string& folder, const std::vector<WalkEntry>& entries)> listed;
};

// Depth-first, pre-order walk below `root` (the root itself is not reported), siblings in
// byte order of their names (or the reverse, see lastNameFirst). Returns false when the root
// itself could not be read.
bool walk(const std::string& root, const WalkOptions& options, const WalkCallbacks& callbacks);

// The same with only `visit` and `onError`.
bool walk(const std::string& root, const WalkOptions& options,
          const std::function<WalkAction(const WalkEntry&)>& visit,
          const std::function<bool(const std::string& path, int error)>& onError);

}  // namespace klarvesta::fs
