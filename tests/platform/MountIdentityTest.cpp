#include "platform/MountIdentity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/Fixture.h"

using namespace klarvesta;
using klarvesta::testing::TempDir;
using klarvesta::testing::makeDirs;

namespace {

struct Fd {
    int fd;
    explicit Fd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Fd() { if (fd >= 0) ::close(fd); }
};

}  // namespace

TEST(MountIdentity, ItemsOfOneFolderShareTheirMount) {
    TempDir dir;
    makeDirs(dir / "a/b");
    Fd root(dir.path());
    ASSERT_GE(root.fd, 0);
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
    const fs::MountKey bind{8, 11, true};
    EXPECT_TRUE(fs::crossesMount(parent, bind));
    EXPECT_FALSE(fs::crossesMount(parent, parent));
}

TEST(MountIdentity, MissingItemHasNoKey) {
    TempDir dir;
    Fd root(dir.path());
    EXPECT_FALSE(fs::mountKeyAt(root.fd, "absent").has_value());
}
