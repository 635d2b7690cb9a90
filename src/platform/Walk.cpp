#include "platform/Walk.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/FolderReader.h"
#include "platform/ItemOnFolderMount.h"
#include "platform/MountIdentity.h"
#include "platform/Paths.h"
#include "platform/TreeFolder.h"

namespace klarvesta::fs {
namespace {

// An entry waiting to be reported, with the folder to read when it is entered.
struct WaitingEntry {
    WalkEntry entry;
    std::optional<PendingFolder> folder;
    int folderError = 0;  // why `folder` is missing for a folder entry
};

class OrderedWalk {
public:
    OrderedWalk(const WalkOptions& options, const WalkCallbacks& callbacks)
        : options_(options), callbacks_(callbacks) {}

    bool run(const std::string& root) {
        std::optional<PendingFolder> folder = openTreeRoot(root);
        int error = folder ? readRoot(std::move(*folder), root) : errno;
        if (error != 0) {
            if (callbacks_.onError) callbacks_.onError(root, error);
            return false;
        }
        while (!waiting_.empty()) {
            WaitingEntry next = std::move(waiting_.back());
            waiting_.pop_back();
            const WalkAction action = callbacks_.visit ? callbacks_.visit(next.entry) : WalkAction::proceed;
            if (action == WalkAction::stop) return true;
            if (action == WalkAction::skipDescendants || !shouldEnter(next.entry)) continue;
            error = next.folder ? read(std::move(*next.folder), next.entry.path, next.entry.depth) : next.folderError;
            if (error != 0 && callbacks_.onError && !callbacks_.onError(next.entry.path, error)) return true;
        }
        return true;
    }

private:
    // Reads the root once its mount is known; 0, or the errno of a failure.
    int readRoot(PendingFolder folder, const std::string& root) {
        const std::optional<MountKey> mount = mountKeyAt(folder.anchor->fd(), "");
        if (!mount) return errno;
        rootMount_ = *mount;
        return read(std::move(folder), root, 0);
    }

    bool shouldEnter(const WalkEntry& entry) const {
        if (entry.type != ItemType::directory || entry.isMountPoint) return false;
        return options_.enterPackages || !isPackageExtension(paths::extension(entry.name));
    }

    // Reads a folder and puts its entries up to be reported next; 0, or the errno of a failure.
    int read(PendingFolder pending, const std::string& path, int depth) {
        TreeFolder folder(std::move(pending));
        if (!folder.isOpen()) return folder.error();
        std::vector<WaitingEntry> entries;
        FolderReader reader(folder.fd());
        FolderEntry raw;
        while (reader.next(raw)) {
            if (options_.includeHidden || !isHiddenName(raw.name)) entries.push_back(describe(folder, raw, path, depth + 1));
        }
        if (reader.error() != 0) return reader.error();
        const bool descending = options_.lastNameFirst;
        std::sort(entries.begin(), entries.end(), [descending](const WaitingEntry& a, const WaitingEntry& b) {
            return descending ? b.entry.name < a.entry.name : a.entry.name < b.entry.name;
        });
        if (callbacks_.listed) announce(path, entries);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) waiting_.push_back(std::move(*it));
        return 0;
    }

    WaitingEntry describe(TreeFolder& folder, const FolderEntry& raw, const std::string& parent, int depth) const {
        WaitingEntry waiting;
        WalkEntry& entry = waiting.entry;
        entry.name = raw.name;
        entry.path = paths::append(parent, entry.name);
        entry.depth = depth;
        if (!lookAt(folder.fd(), raw, entry)) return waiting;
        if (entry.type == ItemType::directory) {
            waiting.folder = folder.subfolder(raw.name);
            if (!waiting.folder) waiting.folderError = errno;
        }
        return waiting;
    }

    // Sets the entry's type and, when wanted, its information. False for a mount point, which is
    // reported as it was listed and never looked into, so that a hung network or FUSE file
    // system below the root cannot stall the walk.
    bool lookAt(int folderFd, const FolderEntry& raw, WalkEntry& entry) const {
        if (raw.type == DT_UNKNOWN) {
            // No type in the listing: the entry is asked through its own handle, and only when
            // it lies on the tree's mount.
            ItemLookup lookup = itemInfoOnFolderMount(folderFd, rootMount_, raw.name);
            entry.type = lookup.type;
            entry.isMountPoint = lookup.mountPoint;
            if (options_.wantInfo) entry.info = std::move(lookup.info);
            return !entry.isMountPoint;
        }
        entry.type = typeOfEntry(folderFd, rootMount_, raw);
        if (entry.type == ItemType::directory && isMountPoint(folderFd, raw.name)) {
            entry.isMountPoint = true;
            return false;
        }
        if (options_.wantInfo) {
            entry.info = itemInfoAt(folderFd, entry.name);
            if (entry.info) entry.type = entry.info->type;
        }
        return true;
    }

    bool isMountPoint(int folderFd, const char* name) const {
        const std::optional<MountKey> mount = mountKeyAt(folderFd, name);
        return mount && crossesMount(rootMount_, *mount);
    }

    void announce(const std::string& path, const std::vector<WaitingEntry>& entries) const {
        std::vector<WalkEntry> reported;
        reported.reserve(entries.size());
        for (const WaitingEntry& waiting : entries) reported.push_back(waiting.entry);
        callbacks_.listed(path, reported);
    }

    const WalkOptions& options_;
    const WalkCallbacks& callbacks_;
    MountKey rootMount_;
    std::vector<WaitingEntry> waiting_;  // entries still to report, the next one last
};

}  // namespace

bool walk(const std::string& root, const WalkOptions& options, const WalkCallbacks& callbacks) {
    return OrderedWalk(options, callbacks).run(root);
}

bool walk(const std::string& root, const WalkOptions& options,
          const std::function<WalkAction(const WalkEntry&)>& visit,
          const std::function<bool(const std::string& path, int error)>& onError) {
    return walk(root, options, WalkCallbacks{visit, onError, nullptr});
}

}  // namespace klarvesta::fs
