/*
 * Checks that holdItemOnFolderMount and itemInfoOnFolderMount handle a name under a folder
 * according to whether it sits on that folder's own mount. A plain folder and a symlink are held,
 * a bind-mount point is flagged as a mount point and is not held, and a missing name gives ENOENT.
 * The body returns an empty string when every check passes, or otherwise a description of the
 * first mismatch, and is handed to KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE.
 */
#include "platform/ItemOnFolderMount.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

// A bind mount of the same disk keeps its device: only the mount identity tells it from a
// plain folder, and the item is then neither held nor asked for its attributes.
TEST(ItemOnFolderMount, HoldsAnItemOnItsFolderMountAndTellsAMountPoint) {
    TempDir dir;
    testing::writeFile(dir / "plain/file.txt", "x");
    testing::writeFile(dir / "source/file.txt", "y");
    testing::makeDirs(dir / "mounted");
    testing::makeSymlink(dir / "plain", dir / "link");
    const auto body = [&]() -> std::string {
        // If the bind mount cannot be made, the body ends with its error text before any check
        // runs.
        if (auto error = testing::bindMount(dir / "source", dir / "mounted"); !error.empty()) return error;
        // O_PATH opens the folder only as a handle for the lookups by name below; its contents are
        // never read through it.
        const fs::Descriptor folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct Case {
            const char* name;
            bool held;
            bool mountPoint;
            int error;
        };
        const Case cases[] = {
            {"plain", true, false, 0},
            {"link", true, false, 0},  // held as the link itself
            {"mounted", false, true, 0},
            {"missing", false, false, ENOENT},
        };
        for (const Case& c : cases) {
            const fs::HeldItem item = fs::holdItemOnFolderMount(folder.get(), c.name);
            // held() and mountPoint are compared separately. So "mounted" must be both unheld and
            // flagged, while "missing" must be neither and carry ENOENT.
            if (item.held() != c.held || item.mountPoint != c.mountPoint || item.error != c.error)
                return std::string(c.name) + ": held " + std::to_string(item.held()) + ", mount point " +
                       std::to_string(item.mountPoint) + ", error " + std::to_string(item.error);
        }
        const fs::ItemLookup mounted = fs::itemInfoOnFolderMount(dir / "mounted");
        // For a mount point, the path lookup must raise the flag and leave info empty.
        if (!mounted.mountPoint || mounted.info) return "the path of a mount point was looked at";
        // The trailing slash checks that the path's written form does not change the answer, which
        // must match itemInfo of the same folder by isSameUnchangedItem.
        const fs::ItemLookup plain = fs::itemInfoOnFolderMount(dir / "plain/");
        const auto expected = fs::itemInfo(dir / "plain");
        if (plain.mountPoint || !plain.info || !expected || !fs::isSameUnchangedItem(*plain.info, *expected))
            return "a plain folder was not described as lstat describes it";
        const fs::ItemLookup link = fs::itemInfoOnFolderMount(dir / "link");
        // The link's own type must come back, so the final link is not followed.
        if (!link.info || link.info->type != fs::ItemType::symlink) return "a link was followed";
        return "";
    };
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE(body);
}

}  // namespace
}  // namespace klarvesta
