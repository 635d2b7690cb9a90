#include <fcntl.h>
#include <limits.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Descriptor.h"
#include "platform/FileSystem.h"
#include "platform/Removal.h"
#include "platform/RemovalStaging.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/TreeListing.h"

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

    EXPECT_EQ(failureText(fs::removeItem(tree, fs::MountTable::read()).failure), "");

    EXPECT_FALSE(present(tree));
    EXPECT_TRUE(present(dir / "outside/keep.txt"));
    EXPECT_EQ(fs::readFile(dir / "outside/keep.txt", 100), "keep");
}

TEST(Removal, LinkAtThePathIsRemovedAsALink) {
    TempDir dir;
    testing::writeFile(dir / "target/inside.txt", "x");
    testing::makeSymlink(dir / "target", dir / "link");

    EXPECT_EQ(failureText(fs::removeItem(dir / "link", fs::MountTable::read()).failure), "");

    EXPECT_FALSE(present(dir / "link"));
    EXPECT_TRUE(present(dir / "target/inside.txt"));
}

TEST(Removal, RefusesAPathThatRunsThroughALink) {
    TempDir dir;
    testing::writeFile(dir / "real/cache/file.txt", "x");
    testing::makeSymlink(dir / "real", dir / "alias");

    auto outcome = fs::removeItem(dir / "alias/cache", fs::MountTable::read());

    ASSERT_FALSE(outcome.removed());
    EXPECT_TRUE(present(dir / "real/cache/file.txt"));
}

TEST(Removal, RemovesASingleFileAndReportsAMissingOne) {
    TempDir dir;
    testing::writeFile(dir / "file.txt", "x");

    EXPECT_EQ(failureText(fs::removeItem(dir / "file.txt", fs::MountTable::read()).failure), "");
    EXPECT_FALSE(present(dir / "file.txt"));

    auto outcome = fs::removeItem(dir / "file.txt", fs::MountTable::read());
    ASSERT_FALSE(outcome.removed());
    EXPECT_NE(failureText(outcome.failure).find("No such file or directory"), std::string::npos)
        << failureText(outcome.failure);
}

TEST(Removal, LeavesAnItemThatIsNotTheExpectedOne) {
    TempDir dir;
    testing::writeFile(dir / "data/cache/file.txt", "scanned");
    testing::writeFile(dir / "data/note.txt", "scanned");
    const auto folder = fs::itemInfo(dir / "data/cache");
    const auto file = fs::itemInfo(dir / "data/note.txt");
    ASSERT_TRUE(folder && file);
    // Another folder and another file now carry the names.
    ASSERT_EQ(::rename((dir / "data/cache").c_str(), (dir / "away").c_str()), 0);
    testing::writeFile(dir / "data/cache/other.txt", "not scanned");
    ASSERT_EQ(::unlink((dir / "data/note.txt").c_str()), 0);
    testing::writeFile(dir / "data/note.txt", "not scanned");
    const std::string before = testing::treeListing(dir.path());

    for (const auto& [path, expected] : {std::pair{dir / "data/cache", *folder}, std::pair{dir / "data/note.txt", *file}}) {
        auto outcome = fs::removeItem(path, fs::MountTable::read(), expected);
        EXPECT_TRUE(outcome.changed) << path;
        EXPECT_FALSE(outcome.removed()) << path;
    }
    auto missing = fs::removeItem(dir / "data/gone", fs::MountTable::read(), *folder);
    EXPECT_TRUE(missing.changed);
    EXPECT_EQ(testing::treeListing(dir.path()), before);
}

TEST(Removal, ATreeDeeperThanTheOpenFileLimitIsRemovedWhole) {
    TempDir dir;
    constexpr int kDepth = 400;  // several times the limit
    constexpr rlim_t kOpenFileLimit = 64;
    testing::writeFile(dir / "outside/keep.txt", "keep");
    testing::makeDirs(dir / "tree");
    {
        // Built relative to handles, one level at a time, with a file and a sibling folder
        // every fifty levels so that the walk comes back up through them.
        fs::Descriptor level(::open((dir / "tree").c_str(), O_RDONLY | O_DIRECTORY));
        for (int i = 0; i < kDepth && level.valid(); ++i) {
            ASSERT_EQ(::mkdirat(level.get(), "d", 0755), 0) << i;
            if (i % 50 == 0) {
                ASSERT_EQ(::mkdirat(level.get(), "side", 0755), 0);
                fs::Descriptor file(::openat(level.get(), "f", O_WRONLY | O_CREAT, 0644));
                ASSERT_TRUE(file.valid());
            }
            level = fs::Descriptor(::openat(level.get(), "d", O_RDONLY | O_DIRECTORY));
        }
        ASSERT_TRUE(level.valid());
    }
    const std::string outside = testing::treeListing(dir / "outside");

    auto report = testing::runInChild([&]() -> std::string {
        const rlimit limit{kOpenFileLimit, kOpenFileLimit};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return "setrlimit failed";
        auto outcome = fs::removeItem(dir / "tree", fs::MountTable::read());
        return outcome.removed() ? "" : failureText(outcome.failure);
    });

    EXPECT_TRUE(report.passed) << report.text;
    EXPECT_FALSE(present(dir / "tree"));
    EXPECT_EQ(testing::treeListing(dir / "outside"), outside);
}

// The staging folder's name carries the item's name, shortened to fit: an item whose own name
// is as long as a name may be is still removed, and no UTF-8 sequence is cut in two.
TEST(Removal, AnItemWithTheLongestNameIsRemoved) {
    std::string accented = "x";
    for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";  // "é", two bytes each
    for (const std::string& name : {std::string(NAME_MAX, 'n'), accented}) {
        TempDir dir;
        testing::writeFile(dir / ("data/" + name + "/inner.txt"), "x");

        EXPECT_EQ(failureText(fs::removeItem(dir / ("data/" + name), fs::MountTable::read()).failure), "");
        EXPECT_EQ(testing::treeListing(dir / "data"), "");

        const std::string staging = fs::RemovalStaging::nameFor(name);
        const std::string prefix = ".klarvesta-removing-";
        ASSERT_LE(staging.size(), std::size_t{NAME_MAX});
        ASSERT_TRUE(staging.starts_with(prefix)) << staging;
        const std::string kept = staging.substr(prefix.size(), staging.rfind('-') - prefix.size());
        EXPECT_TRUE(name.starts_with(kept)) << kept;
        EXPECT_FALSE(kept.empty());
        if (name == accented) {
            EXPECT_EQ((kept.size() - 1) % 2, 0u) << "a UTF-8 sequence was cut";
        }
    }
}

TEST(Removal, RefusesTheRoot) { EXPECT_FALSE(fs::removeItem("/", fs::MountTable::read()).removed()); }

TEST(UnprivilegedRemoval, ReportsAFolderThatCannotBeEmptied) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    testing::writeFile(dir / "tree/locked/file.txt", "x");
    testing::setMode(dir / "tree/locked", 0555);

    auto outcome = fs::removeItem(dir / "tree", fs::MountTable::read());

    ASSERT_FALSE(outcome.removed());
    EXPECT_NE(failureText(outcome.failure).find("Permission denied"), std::string::npos)
        << failureText(outcome.failure);
    EXPECT_TRUE(present(dir / "tree/locked/file.txt"));
}

// No private folder can be made beside the item, so nothing of it may be touched: not even
// the files of a folder that could be emptied.
TEST(UnprivilegedRemoval, AnItemInAFolderThatCannotBeWrittenIsLeftWhole) {
    ASSERT_FALSE(testing::runningAsRoot());
    TempDir dir;
    testing::writeFile(dir / "locked/cache/file.txt", "x");
    testing::writeFile(dir / "locked/note.txt", "x");
    testing::setMode(dir / "locked", 0555);
    const std::string before = testing::treeListing(dir.path());

    for (const std::string& item : {dir / "locked/cache", dir / "locked/note.txt"}) {
        auto outcome = fs::removeItem(item, fs::MountTable::read());

        ASSERT_FALSE(outcome.removed()) << item;
        EXPECT_NE(failureText(outcome.failure).find("Permission denied"), std::string::npos)
            << failureText(outcome.failure);
        EXPECT_EQ(testing::treeListing(dir.path()), before) << item;
    }
}

}  // namespace
}  // namespace klarvesta
