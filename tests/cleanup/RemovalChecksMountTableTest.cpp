// The checks look a finding's path up in the mount table of the run before they look at the
// item: a listed mount point is refused without being touched, and so is every finding when
// the table could not be read whole, since then nobody can tell whether the path is a mount.
#include <gtest/gtest.h>

#include "cleanup/RemovalChecks.h"
#include "platform/MountTable.h"
#include "platform/RemovalTarget.h"
#include "support/CleanupFixtures.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;
using testing::ScriptedRechecks;

std::string mountInfoLine(const std::string& mountPoint) {
    return "40 22 0:41 / " + mountPoint + " rw,relatime - fuse /dev/fuse rw\n";
}

TEST_F(CleanerTest, AFindingIsCheckedOnlyWhenTheMountTableSaysItsPathIsNoMountPoint) {
    FolderItem item = folder("Cache");
    const std::string rootLine = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    constexpr const char* kCannotTell = "the mounted file systems could not be listed";
    struct Case {
        const char* label;
        fs::MountTable table;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"the path is no mount point", fs::MountTable::fromMountInfo(rootLine + mountInfoLine(item.path + "/inner")),
         std::nullopt},
        {"the path is a mount point", fs::MountTable::fromMountInfo(rootLine + mountInfoLine(item.path)),
         std::string(fs::kMountPointReason)},
        {"the last line is cut short", fs::MountTable::fromMountInfo(rootLine + "40 22 0:41 / /elsewhere rw - fu"),
         kCannotTell},
        {"a line lacks its separator", fs::MountTable::fromMountInfo(rootLine + "40 22 0:41 / /elsewhere rw\n"),
         kCannotTell},
        {"the table is empty", fs::MountTable::fromMountInfo(""), kCannotTell},
        {"the table cannot be read", fs::MountTable::read(dir.path()), kCannotTell},
        {"the table cannot be opened", fs::MountTable::read(dir / "no-such-table"), kCannotTell},
    };
    const ScriptedRechecks scripted(rechecks);
    const std::vector<FolderItem> selection{item};
    for (const Case& c : cases) {
        const RemovalChecks checks(selection, false, scripted, {}, c.table);
        const CheckVerdict verdict = checks.checkItem(item, item.path);
        if (c.refusal) {
            ASSERT_TRUE(verdict.refusal) << c.label;
            EXPECT_EQ(verdict.refusal->text, *c.refusal) << c.label;
        } else {
            EXPECT_FALSE(verdict.refusal) << c.label << ": " << verdict.refusal->text;
            EXPECT_EQ(verdict.measuredBytes, testing::allocatedBytes(item.path + "/file.bin")) << c.label;
        }
    }
    EXPECT_TRUE(fs::exists(item.path + "/file.bin"));
}

}  // namespace
}  // namespace klarvesta
