#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Removal.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

TEST(Removal, RemovesWholeTreeButNotTheFolderALinkInsidePointsTo) {
    TempDir dir;
    const std::string tree = dir / "tree";
    testing::writeFile(dir / "tree/a.txt", "a");
    testing::writeFile(dir / "tree/.hidden", "h");
    testing::writeFile(dir / "tree/sub/deeper/b.bin", "b");
    testing::writeFile(dir / "outside/keep.txt", "keep");
    testing::makeSymlink(dir / "outside", dir / "tree/sub/link-to-outside");
    testing::makeSymlink(dir / "outside/keep.txt", dir / "tree/file-link");

    EXPECT_EQ(fs::removeItem(tree).error, "");

    EXPECT_FALSE(present(tree));
    EXPECT_TRUE(present(dir / "outside/keep.txt"));
    EXPECT_EQ(fs::readFile(dir / "outside/keep.txt", 100), "keep");
}

TEST(Removal, LinkAtThePathIsRemovedAsALink) {
    TempDir dir;
    testing::writeFile(dir / "target/inside.txt", "x");
    testing::makeSymlink(dir / "target", dir / "link");

    EXPECT_EQ(fs::removeItem(dir / "link").error, "");

    EXPECT_FALSE(present(dir / "link"));
    EXPECT_TRUE(present(dir / "target/inside.txt"));
}

TEST(Removal, RefusesAPathThatRunsThroughALink) {
    TempDir dir;
    testing::writeFile(dir / "real/cache/file.txt", "x");
    testing::makeSymlink(dir / "real", dir / "alias");

    auto outcome = fs::removeItem(dir / "alias/cache");

    ASSERT_FALSE(outcome.removed());
    EXPECT_TRUE(present(dir / "real/cache/file.txt"));
}

TEST(Removal, RemovesASingleFileAndReportsAMissingOne) {
    TempDir dir;
    testing::writeFile(dir / "file.txt", "x");

    EXPECT_EQ(fs::removeItem(dir / "file.txt").error, "");
    EXPECT_FALSE(present(dir / "file.txt"));

    auto outcome = fs::removeItem(dir / "file.txt");
    ASSERT_FALSE(outcome.removed());
    EXPECT_NE(outcome.error.find("No such file or directory"), std::string::npos) << outcome.error;
}

TEST(Removal, RefusesTheRoot) { EXPECT_FALSE(fs::removeItem("/").removed()); }

TEST(UnprivilegedRemoval, ReportsAFolderThatCannotBeEmptied) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    testing::writeFile(dir / "tree/locked/file.txt", "x");
    testing::setMode(dir / "tree/locked", 0555);

    auto outcome = fs::removeItem(dir / "tree");

    ASSERT_FALSE(outcome.removed());
    EXPECT_NE(outcome.error.find("Permission denied"), std::string::npos) << outcome.error;
    EXPECT_TRUE(present(dir / "tree/locked/file.txt"));
}

}  // namespace
}  // namespace klarvesta
