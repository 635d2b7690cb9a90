#include "platform/FolderMeasure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "platform/FolderReader.h"

namespace klarvesta::fs {
namespace {

std::int64_t blockBytes(const struct stat& st) { return static_cast<std::int64_t>(st.st_blocks) * 512; }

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
            case DT_REG:
            case DT_UNKNOWN: inspect(entry.name); break;
            case DT_DIR: addSubfolder(entry.name); break;
            default: break;  // links, FIFOs, sockets, devices add nothing
        }
    }

    // A regular file, or an entry whose type the listing did not give: its own lstat decides.
    void inspect(const char* name) {
        struct stat st {};
        if (::fstatat(folder_.fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            tally_.isComplete = false;
        } else if (S_ISREG(st.st_mode)) {
            tally_.bytes += blockBytes(st);
        } else if (S_ISDIR(st.st_mode)) {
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
