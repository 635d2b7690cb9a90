/*
 * Tests mount keys, where mountKeyAt gives the key for a name under an open folder and
 * crossesMount tells whether two keys lie on different mounts. Items of one folder share a mount,
 * /proc is another mount than /, and equal devices with different mount ids count as crossing.
 * mountIdOfHandle is compared with statx. With statx ids ignored, a bind mount of the same disk is
 * still found by name, by handle and by removeItem, which refuses to enter it.
 */
#include "platform/MountIdentity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Descriptor.h"
#include "platform/ItemOnFolderMount.h"
#include "platform/MountTable.h"
#include "platform/Removal.h"
#include "platform/RemovalTarget.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"

using namespace klarvesta;
using klarvesta::testing::TempDir;
using klarvesta::testing::makeDirs;

namespace {

struct Fd {
    int fd;
    // O_DIRECTORY makes opening anything but a folder fail and leaves fd negative, and the
    // destructor closes only a valid fd.
    explicit Fd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Fd() { if (fd >= 0) ::close(fd); }
};

}  // namespace

TEST(MountIdentity, ItemsOfOneFolderShareTheirMount) {
    TempDir dir;
    makeDirs(dir / "a/b");
    Fd root(dir.path());
    ASSERT_GE(root.fd, 0);
    // An empty name gives the key of the open folder itself.
    const auto self = fs::mountKeyAt(root.fd, "");
    const auto child = fs::mountKeyAt(root.fd, "a");
    ASSERT_TRUE(self && child);
    EXPECT_TRUE(self->hasMountId) << "this kernel gives no mount id";
    EXPECT_FALSE(fs::crossesMount(*self, *child));
}

TEST(MountIdentity, ProcIsAnotherMountThanTheRoot) {
    Fd root("/");
    ASSERT_GE(root.fd, 0);
    const auto top = fs::mountKeyAt(root.fd, "");
    const auto proc = fs::mountKeyAt(root.fd, "proc");
    ASSERT_TRUE(top && proc);
    EXPECT_TRUE(fs::crossesMount(*top, *proc));
}

TEST(MountIdentity, SameDeviceDifferentMountIdCrosses) {
    const fs::MountKey parent{8, 10, true};
    // The two keys differ only in their second value, which alone must make them cross, while a
    // key never crosses itself.
    const fs::MountKey bind{8, 11, true};
    EXPECT_TRUE(fs::crossesMount(parent, bind));
    EXPECT_FALSE(fs::crossesMount(parent, parent));
}

TEST(MountIdentity, MissingItemHasNoKey) {
    TempDir dir;
    Fd root(dir.path());
    EXPECT_FALSE(fs::mountKeyAt(root.fd, "absent").has_value());
}

// The mount id that /proc gives for an open handle is the one that statx gives, on mounts that
// differ.
TEST(MountIdentity, AHandleGivesTheMountIdThatStatxGives) {
    TempDir dir;
    for (const std::string& path : {std::string("/"), std::string("/proc"), dir.path()}) {
        const fs::Descriptor handle(::open(path.c_str(), O_PATH | O_CLOEXEC));
        ASSERT_TRUE(handle.valid()) << path;
        struct statx sx {};
        // With AT_EMPTY_PATH and an empty name, statx describes the handle itself, and
        // STATX_MNT_ID asks for its mount id.
        ASSERT_EQ(::statx(handle.get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &sx), 0) << path;
        // The kernel sets STATX_MNT_ID in stx_mask only when it has filled stx_mnt_id.
        if ((sx.stx_mask & STATX_MNT_ID) == 0)
            GTEST_SKIP() << "this kernel's statx gives no mount id to compare with (Linux before 5.8)";
        EXPECT_EQ(fs::mountIdOfHandle(handle.get()), std::optional<std::uint64_t>(sx.stx_mnt_id)) << path;
    }
}

// With the mount id taken from the handle alone, as on a kernel whose statx gives none (before
// Linux 5.8), a bind mount of the same disk is still told from a plain folder, by name and by
// handle, and a removal of the folder that holds it neither enters nor empties it.
TEST(MountIdentity, ABindMountOfTheSameDiskIsFoundByTheHandlesMountIdAlone) {
    TempDir dir;
    klarvesta::testing::writeFile(dir / "source/kept.txt", "kept");
    klarvesta::testing::writeFile(dir / "item/plain/file.txt", "x");
    makeDirs(dir / "item/mounted");
    const auto body = [&]() -> std::string {
        fs::ignoreStatxMountIds(true);  // this child only
        // The table is read before the bind mount, so it cannot list the new mount point, and
        // removeItem has to find that point without it.
        const fs::MountTable tableBefore = fs::MountTable::read();
        if (auto error = klarvesta::testing::bindMount(dir / "source", dir / "item/mounted"); !error.empty()) return error;
        Fd item(dir / "item");
        const auto folder = fs::mountKeyAt(item.fd, "");
        const auto plain = fs::mountKeyAt(item.fd, "plain");
        const auto mounted = fs::mountKeyAt(item.fd, "mounted");
        if (!folder || !plain || !mounted) return "a mount key could not be had";
        if (!folder->hasMountId || !mounted->hasMountId) return "no mount id came from the handle";
        // With equal devices, only the mount id from the handle can tell the bind mount apart.
        if (mounted->device != folder->device) return "the bind mount is not of the same disk";
        if (fs::crossesMount(*folder, *plain)) return "a plain folder was taken for a mount point";
        if (!fs::crossesMount(*folder, *mounted)) return "the bind mount was not found by name";
        if (!fs::holdItemOnFolderMount(item.fd, "mounted").mountPoint) return "the bind mount was not found by handle";
        // The removal targets the folder that holds the mount. Its failure text must name
        // kMountPointReason, and the source file must survive.
        const std::string removal = failureText(fs::removeItem(dir / "item", tableBefore).failure);
        if (removal.find(fs::kMountPointReason) == std::string::npos) return "the removal said: " + removal;
        if (!fs::exists(dir / "source/kept.txt")) return "the removal emptied the bind mount";
        return "";
    };
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE(body);
}
