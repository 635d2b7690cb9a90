/*
 * Checks moving items into a trash folder. The item goes to files and an info file records its
 * original path and deletion time. Clashing names get numbered entries, links are moved as links,
 * and failed moves leave the item in place. Long names are shortened, and the trash follows
 * XDG_DATA_HOME unless the home is overridden. An item that is not the expected one is refused, as
 * is a path through a link. The tests also cover percent encoding and how a volume's shared or
 * personal trash is chosen or refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>
#include <regex>

#include "platform/FileSystem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "platform/Trash.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

// True when itemInfo finds anything at the path.
bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

// A fixture home for the duration of a test.
class TrashTest : public ::testing::Test {
protected:
    // Overriding the home makes the home trash resolve to home/.local/share/Trash inside the
    // temporary folder, which trash() below relies on.
    void SetUp() override {
        testing::makeDirs(dir / "home");
        locations::setHome(dir / "home");
    }
    // An empty home removes the override, so later tests fall back on the environment, as
    // HomeTrash expects.
    void TearDown() override { locations::setHome(""); }

    std::string trash(const std::string& relative) const { return dir / ("home/.local/share/Trash/" + relative); }

    TempDir dir;
};

TEST_F(TrashTest, MovesAnItemIntoTheHomeTrashWithItsInfoFile) {
    testing::writeFile(dir / "data/Caches/report.pdf", "content");

    auto outcome = trash::moveToTrash(dir / "data/Caches/report.pdf", fs::MountTable::read());

    ASSERT_TRUE(outcome.moved()) << failureText(outcome.failure);
    EXPECT_EQ(outcome.trashedPath, trash("files/report.pdf"));
    EXPECT_EQ(outcome.infoPath, trash("info/report.pdf.trashinfo"));
    EXPECT_FALSE(present(dir / "data/Caches/report.pdf"));
    EXPECT_EQ(fs::readFile(trash("files/report.pdf"), 100), "content");
    auto info = fs::readFile(trash("info/report.pdf.trashinfo"), 1000);
    ASSERT_TRUE(info.has_value());
    // The info file must be exactly three lines: the header, the original absolute path, and a
    // deletion time to the second with no time zone.
    std::regex expected("\\[Trash Info\\]\nPath=" + dir.path() +
                        "/data/Caches/report\\.pdf\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    EXPECT_TRUE(std::regex_match(*info, expected)) << *info;
}

// Two items share a name and two others share another name, interleaved, so numbering must be kept
// separately for each name.
TEST_F(TrashTest, SecondItemOfTheSameNameGetsItsOwnEntry) {
    testing::writeFile(dir / "one/report.pdf", "first");
    testing::writeFile(dir / "two/report.pdf", "second");
    testing::writeFile(dir / "three/notes", "third");
    testing::writeFile(dir / "four/notes", "fourth");

    ASSERT_TRUE(trash::moveToTrash(dir / "one/report.pdf", fs::MountTable::read()).moved());
    auto second = trash::moveToTrash(dir / "two/report.pdf", fs::MountTable::read());
    ASSERT_TRUE(trash::moveToTrash(dir / "three/notes", fs::MountTable::read()).moved());
    auto fourth = trash::moveToTrash(dir / "four/notes", fs::MountTable::read());

    ASSERT_TRUE(second.moved()) << failureText(second.failure);
    // The number goes before the extension, giving report.2.pdf; a name without an extension gets
    // it appended, giving notes.2.
    EXPECT_EQ(second.trashedPath, trash("files/report.2.pdf"));
    EXPECT_EQ(fs::readFile(trash("files/report.pdf"), 100), "first");
    EXPECT_EQ(fs::readFile(trash("files/report.2.pdf"), 100), "second");
    auto info = fs::readFile(trash("info/report.2.pdf.trashinfo"), 1000);
    ASSERT_TRUE(info.has_value());
    EXPECT_NE(info->find("Path=" + dir.path() + "/two/report.pdf\n"), std::string::npos) << *info;
    ASSERT_TRUE(fourth.moved()) << failureText(fourth.failure);
    EXPECT_EQ(fs::readFile(trash("files/notes.2"), 100), "fourth");
}

// A name counts as taken when it exists in files even without an info file, so the new item
// becomes cache.2.
TEST_F(TrashTest, NameTakenOnlyInFilesIsNotReused) {
    testing::writeFile(trash("files/cache"), "stray item without info");
    testing::writeFile(dir / "cache", "new");

    auto outcome = trash::moveToTrash(dir / "cache", fs::MountTable::read());

    ASSERT_TRUE(outcome.moved()) << failureText(outcome.failure);
    EXPECT_EQ(outcome.trashedPath, trash("files/cache.2"));
    EXPECT_EQ(fs::readFile(trash("files/cache"), 100), "stray item without info");
    // No info file is written for the stray entry, which is left as it was.
    EXPECT_FALSE(present(trash("info/cache.trashinfo")));
}

// The link itself goes to the trash; the folder it points to and its contents stay put.
TEST_F(TrashTest, ALinkIsMovedAsALink) {
    testing::writeFile(dir / "target/keep.txt", "keep");
    testing::makeSymlink(dir / "target", dir / "data/link");

    auto outcome = trash::moveToTrash(dir / "data/link", fs::MountTable::read());

    ASSERT_TRUE(outcome.moved()) << failureText(outcome.failure);
    auto moved = fs::itemInfo(trash("files/link"));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->type, fs::ItemType::symlink);
    EXPECT_EQ(fs::readFile(dir / "target/keep.txt", 100), "keep");
}

TEST_F(TrashTest, FailedMoveLeavesTheItemAndNoInfoFile) {
    // A folder cannot be moved into the trash that lies inside it.
    testing::writeFile(dir / "home/.local/keep.txt", "x");

    // The trash lies inside .local, so this move is impossible and must fail.
    auto outcome = trash::moveToTrash(dir / "home/.local", fs::MountTable::read());

    EXPECT_FALSE(outcome.moved());
    EXPECT_TRUE(present(dir / "home/.local/keep.txt"));
    // The info folder does exist after the failure, but it holds no info file.
    auto infos = fs::listDirectory(trash("info"));
    ASSERT_TRUE(infos.has_value());
    EXPECT_TRUE(infos->empty());
}

TEST_F(TrashTest, LongNamesAreShortenedToLeaveRoomForTheInfoExtension) {
    // 246 bytes plus the 10 of ".trashinfo" would make 256 bytes, one over the limit, so the
    // stored name must be shortened.
    const std::string name = std::string(240, 'n') + ".cache";  // 246 bytes, the longest legal is 255
    testing::writeFile(dir / ("one/" + name), "first");
    testing::writeFile(dir / ("two/" + name), "second");

    auto first = trash::moveToTrash(dir / ("one/" + name), fs::MountTable::read());
    auto second = trash::moveToTrash(dir / ("two/" + name), fs::MountTable::read());

    ASSERT_TRUE(first.moved()) << failureText(first.failure);
    ASSERT_TRUE(second.moved()) << failureText(second.failure);
    EXPECT_NE(first.trashedPath, second.trashedPath);
    EXPECT_EQ(fs::readFile(first.trashedPath, 100), "first");
    EXPECT_EQ(fs::readFile(second.trashedPath, 100), "second");
    // The info file is named after the shortened trash entry plus ".trashinfo", in the same info
    // folder.
    EXPECT_EQ(first.infoPath, first.infoPath.substr(0, first.infoPath.rfind('/') + 1) +
                                  paths::lastComponent(first.trashedPath) + ".trashinfo");
}

TEST_F(TrashTest, MissingItemFails) {
    auto outcome = trash::moveToTrash(dir / "nothing-here", fs::MountTable::read());
    EXPECT_FALSE(outcome.moved());
    // The failure text carries the system's error message for the missing path.
    EXPECT_NE(failureText(outcome.failure).find("No such file or directory"), std::string::npos)
        << failureText(outcome.failure);
}

// Uses no fixture, so the home is not overridden and the trash path comes from XDG_DATA_HOME.
TEST(HomeTrash, FollowsTheDataHomeUnlessTheHomeIsOverridden) {
    TempDir dir;
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (dir / "data-home").c_str(), 1);
    testing::writeFile(dir / "data/report.pdf", "content");

    EXPECT_EQ(trash::homeTrashPath(), dir / "data-home/Trash");
    auto outcome = trash::moveToTrash(dir / "data/report.pdf", fs::MountTable::read());
    locations::setHome(dir / "home");
    const std::string overridden = trash::homeTrashPath();
    // The environment is restored before the assertions below, so a failed ASSERT cannot leave the
    // changed variable in place for later tests.
    locations::setHome("");
    if (saved) ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");

    ASSERT_TRUE(outcome.moved()) << failureText(outcome.failure);
    EXPECT_EQ(outcome.trashedPath, dir / "data-home/Trash/files/report.pdf");
    EXPECT_EQ(fs::readFile(dir / "data-home/Trash/files/report.pdf", 100), "content");
    // With the home overridden, XDG_DATA_HOME is ignored and the trash is under the given home.
    EXPECT_EQ(overridden, dir / "home/.local/share/Trash");
}

TEST_F(TrashTest, AnItemThatIsNotTheExpectedOneStaysInPlace) {
    testing::writeFile(dir / "data/cache/file.txt", "scanned");
    const auto scanned = fs::itemInfo(dir / "data/cache");
    ASSERT_TRUE(scanned);
    // The scanned folder is renamed away and a new one is created under the same path, so the path
    // now names a different item.
    ASSERT_EQ(::rename((dir / "data/cache").c_str(), (dir / "away").c_str()), 0);
    testing::writeFile(dir / "data/cache/other.txt", "not scanned");

    // Passing the scanned info makes the move compare identities; a mismatch sets changed and
    // leaves the newcomer alone.
    auto outcome = trash::moveToTrash(dir / "data/cache", fs::MountTable::read(), *scanned);

    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(outcome.moved());
    EXPECT_EQ(fs::readFile(dir / "data/cache/other.txt", 100), "not scanned");
    EXPECT_FALSE(present(trash("info/cache.trashinfo")));
}

TEST_F(TrashTest, APathThroughALinkIsRefused) {
    testing::writeFile(dir / "real/cache/file.txt", "x");
    testing::makeSymlink(dir / "real", dir / "alias");

    // The path's parent is a link, so the move is refused and the real item stays where it is.
    auto outcome = trash::moveToTrash(dir / "alias/cache", fs::MountTable::read());

    EXPECT_FALSE(outcome.moved());
    EXPECT_TRUE(present(dir / "real/cache/file.txt"));
}

TEST(TrashInfo, PercentEncodesEverythingButUnreservedCharactersAndSlashes) {
    struct Case {
        std::string path;
        std::string encoded;
    };
    // Space, percent, non-ASCII bytes and the reserved characters # ? & = become %XX with
    // upper-case hex; letters, digits, - _ . ~ and / stay. An invalid byte is encoded on its own
    // like any other.
    const Case cases[] = {
        {"/Users/a/My Files/100%.txt", "/Users/a/My%20Files/100%25.txt"},
        {"/tmp/Caf\xC3\xA9", "/tmp/Caf%C3%A9"},
        {"/tmp/raw\xFF" "byte", "/tmp/raw%FFbyte"},
        {"/a-b_c.d~e/#?&=", "/a-b_c.d~e/%23%3F%26%3D"},
    };
    for (const auto& c : cases) EXPECT_EQ(trash::percentEncoded(c.path), c.encoded) << c.path;
}

// A shared .Trash is used only when it is a real folder with the sticky bit set; otherwise the
// personal .Trash-uid is chosen.
TEST(VolumeTrash, ChoosesTheSharedTrashOnlyWhenItIsSafe) {
    const unsigned uid = ::getuid();
    const std::string own = ".Trash-" + std::to_string(uid);
    enum class Shared { none, sticky, notSticky, linkToSticky };
    struct Case {
        Shared shared;
        std::string expected;  // relative to the top folder
    };
    const Case cases[] = {
        {Shared::none, own},
        {Shared::sticky, ".Trash/" + std::to_string(uid)},
        {Shared::notSticky, own},
        {Shared::linkToSticky, own},
    };
    for (const auto& c : cases) {
        TempDir top;
        if (c.shared == Shared::sticky || c.shared == Shared::notSticky) {
            testing::makeDirs(top / ".Trash");
            testing::setMode(top / ".Trash", c.shared == Shared::sticky ? 01777 : 0777);
        }
        if (c.shared == Shared::linkToSticky) {
            testing::makeDirs(top / "elsewhere");
            testing::setMode(top / "elsewhere", 01777);
            testing::makeSymlink(top / "elsewhere", top / ".Trash");
        }
        // Whichever folder is chosen must come back created, with an info subfolder and mode 0700.
        auto chosen = trash::openVolumeTrash(top.path(), uid);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->path, top / c.expected);
        struct stat st {};
        // lstat is used so that a link to a folder would not pass as a folder.
        ASSERT_EQ(::lstat((chosen->path + "/info").c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        ASSERT_EQ(::lstat(chosen->path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// A personal trash folder, or one of its two folders, that is a link, that others may write to
// or that belongs to another user is never used, and nothing is created through it.
TEST(VolumeTrash, RefusesAPersonalTrashThatIsNotPrivate) {
    const std::string own = ".Trash-" + std::to_string(::getuid());
    struct Case {
        std::string label;
        std::function<void(const TempDir&)> prepare;
    };
    std::vector<Case> cases = {
        {"a link", [&](const TempDir& top) { testing::makeSymlink(top / "elsewhere", top / own); }},
        {"files is a link",
         [&](const TempDir& top) {
             testing::makeDirs(top / own);
             testing::setMode(top / own, 0700);
             testing::makeSymlink(top / "elsewhere", top / (own + "/files"));
         }},
        {"writable by others",
         [&](const TempDir& top) {
             testing::makeDirs(top / own);
             testing::setMode(top / own, 0777);
         }},
        {"info writable by the group",
         [&](const TempDir& top) {
             testing::makeDirs(top / (own + "/info"));
             testing::setMode(top / own, 0700);
             testing::setMode(top / (own + "/info"), 0770);
         }},
    };
    // Only root can give a folder to another owner, so this case is added only under root.
    if (testing::runningAsRoot())
        cases.push_back({"another user's", [&](const TempDir& top) {
                             testing::makeDirs(top / own);
                             testing::setMode(top / own, 0700);
                             ASSERT_EQ(::chown((top / own).c_str(), 65534, 65534), 0);
                         }});
    for (const auto& c : cases) {
        TempDir top;
        testing::makeDirs(top / "elsewhere");
        c.prepare(top);

        EXPECT_FALSE(trash::openVolumeTrash(top.path(), ::getuid()).has_value()) << c.label;
        // Nothing may be created through the link into elsewhere, so neither files nor info may
        // appear there.
        EXPECT_FALSE(present(top / "elsewhere/files")) << c.label;
        EXPECT_FALSE(present(top / "elsewhere/info")) << c.label;
    }
    // The skip comes after the loop, so the other cases have still run and been checked before the
    // test is marked skipped.
    if (!testing::runningAsRoot()) GTEST_SKIP() << "the case of another user's folder needs root to make one";
}

}  // namespace
}  // namespace klarvesta
