#include "platform/FolderMeasure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "platform/FolderReader.h"
#include "platform/ItemOnFolderMount.h"

namespace klarvesta::fs {
namespace {

// One reading of one folder, adding to the tally and the list of subfolders.
class FolderCount {
public:
    FolderCount(TreeFolder& folder, const MountKey& treeMount, Tally& tally, std::vector<PendingFolder>& subfolders)
        : folder_(folder), treeMount_(treeMount), tally_(tally), subfolders_(subfolders) {}

    void run() {
        FolderReader reader(folder_.fd());
        FolderEntry entry;
        while (reader.next(entry)) visit(entry);
        if (reader.error() != 0) tally_.isComplete = false;
    }

private:
    void visit(const FolderEntry& entry) {
        switch (entry.type) {
            case DT_REG: inspectFile(entry.name); break;
            case DT_UNKNOWN: inspect(entry.name); break;
            case DT_DIR: addSubfolder(entry.name); break;
            default: break;  // links, FIFOs, sockets, devices add nothing
        }
    }

    // A regular file as listed: its own lstat decides.
    void inspectFile(const char* name) {
        struct stat st {};
        if (::fstatat(folder_.fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            tally_.isComplete = false;
            return;
        }
        count(name, itemTypeOfMode(st.st_mode), static_cast<std::int64_t>(st.st_blocks) * 512);
    }

    // An entry whose type the listing did not give: asked through its own handle, and only when
    // it lies on the tree's mount; a mount point is left out, as one listed as a folder is.
    void inspect(const char* name) {
        const ItemLookup lookup = itemInfoOnFolderMount(folder_.fd(), treeMount_, name);
        if (!lookup.info) {
            tally_.isComplete = false;
            return;
        }
        count(name, lookup.info->type, lookup.info->allocatedBytes);
    }

    // A regular file adds its allocated bytes, a folder is handed back.
    void count(const char* name, ItemType type, std::int64_t allocatedBytes) {
        if (type == ItemType::regular) {
            tally_.bytes += allocatedBytes;
        } else if (type == ItemType::directory) {
            addSubfolder(name);
        }
    }

    void addSubfolder(const char* name) {
        const std::optional<MountKey> key = mountKeyAt(folder_.fd(), name);
        std::optional<PendingFolder> subfolder;
        if (key && !crossesMount(treeMount_, *key)) subfolder = folder_.subfolder(name);
        if (subfolder) {
            subfolders_.push_back(std::move(*subfolder));
        } else {
            tally_.isComplete = false;
        }
    }

    TreeFolder& folder_;
    const MountKey& treeMount_;
    Tally& tally_;
    std::vector<PendingFolder>& subfolders_;
};

}  // namespace

void measureFolder(PendingFolder folder, const MountKey& treeMount, Tally& tally,
                   std::vector<PendingFolder>& subfolders) {
    TreeFolder open(std::move(folder));
    if (!open.isOpen()) {
        tally.isComplete = false;
        return;
    }
    FolderCount(open, treeMount, tally, subfolders).run();
}

}  // namespace klarvesta::fs
