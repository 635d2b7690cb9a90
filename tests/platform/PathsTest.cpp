/*
 * Tests the path helpers. standardize makes a path absolute against the working folder and drops
 * dots, empty components and a trailing slash without following links. resolveSymlinks follows
 * links in the parts that exist and keeps a missing tail as written. The remaining helpers split,
 * join, compare and take extensions by whole components.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Paths.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;

struct PathCase {
    std::string input;
    std::string expected;
};

TEST(Paths, StandardizeRemovesDotsEmptyComponentsAndTrailingSlash) {
    const std::vector<PathCase> cases = {
        {"/a/./b//c/", "/a/b/c"},  {"/a/b/../c", "/a/c"}, {"/a/b/..", "/a"},   {"/../a", "/a"},
        {"/", "/"},                {"//", "/"},          {"/a/../..", "/"},   {"/x/.hidden/", "/x/.hidden"},
        {"/a/...", "/a/..."},      {"/\xff\xfe/./n", "/\xff\xfe/n"},
    };
    for (const auto& c : cases) EXPECT_EQ(paths::standardize(c.input), c.expected) << c.input;
}

TEST(Paths, StandardizeMakesRelativePathsAbsoluteAgainstWorkingFolder) {
    TempDir dir;
    // The working folder is restored right after standardize, before any EXPECT, so later tests
    // keep the original folder.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    // With dir as the working folder, x/./y/../z/ becomes dir/x/z.
    std::string relative = paths::standardize("x/./y/../z/");
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(relative, dir / "x/z");
}

TEST(Paths, StandardizeDoesNotResolveLinks) {
    TempDir dir;
    makeDirs(dir / "real");
    makeSymlink(dir / "real", dir / "link");
    // The link name is kept as written; only the dot component goes.
    EXPECT_EQ(paths::standardize(dir / "link/./sub"), dir / "link/sub");
}

TEST(Paths, ResolveSymlinksResolvesExistingComponentsAndKeepsMissingTail) {
    TempDir dir;
    makeDirs(dir / "real/inner");
    makeSymlink(dir / "real", dir / "link");
    // A relative link target is read from the link's own folder, so relative resolves to
    // dir/real/inner.
    makeSymlink("real/inner", dir / "relative");
    EXPECT_EQ(paths::resolveSymlinks(dir / "link/inner"), dir / "real/inner");
    EXPECT_EQ(paths::resolveSymlinks(dir / "link/missing/deeper/"), dir / "real/missing/deeper");
    EXPECT_EQ(paths::resolveSymlinks(dir / "relative"), dir / "real/inner");
    // Nothing exists below dir here, so the path comes back unchanged.
    EXPECT_EQ(paths::resolveSymlinks(dir / "nothing/here"), dir / "nothing/here");
}

TEST(Paths, ResolveSymlinksOfALinkLoopReturnsWithoutResolvingTheLoop) {
    TempDir dir;
    makeSymlink(dir / "b", dir / "a");
    makeSymlink(dir / "a", dir / "b");
    makeSymlink(dir / "self", dir / "self");
    // Looping links are left as written rather than followed without end.
    EXPECT_EQ(paths::resolveSymlinks(dir / "a/child"), dir / "a/child");
    EXPECT_EQ(paths::resolveSymlinks(dir / "self"), dir / "self");
}

TEST(Paths, ComponentsLastComponentAndParent) {
    // The root is kept as its own first component, a relative path has none, and repeated slashes
    // give no empty components.
    EXPECT_EQ(paths::components("/a/b/"), (std::vector<std::string>{"/", "a", "b"}));
    EXPECT_EQ(paths::components("a//b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(paths::components("/"), (std::vector<std::string>{"/"}));
    EXPECT_TRUE(paths::components("").empty());

    const std::vector<PathCase> last = {{"/a/b/", "b"}, {"/a/b.txt", "b.txt"}, {"/", "/"}, {"", ""}, {"name", "name"}};
    for (const auto& c : last) EXPECT_EQ(paths::lastComponent(c.input), c.expected) << c.input;

    // The parent of / is /, and a relative path keeps its own prefix.
    const std::vector<PathCase> parents = {{"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"}, {"a/b", "a"}};
    for (const auto& c : parents) EXPECT_EQ(paths::parent(c.input), c.expected) << c.input;
}

TEST(Paths, ExtensionAndDeletingExtension) {
    const std::vector<PathCase> extensions = {
        {"/x/archive.tar.gz", "gz"}, {"/x/Synth.VST3", "VST3"}, {"/x/Synth.vst3/", "vst3"}, {"/x/.hidden", ""},
        {"/x/file.", ""},            {"/a.b/c", ""},           {"noext", ""},             {"/", ""},
    };
    for (const auto& c : extensions) EXPECT_EQ(paths::extension(c.input), c.expected) << c.input;
    // Only the last extension is removed, and a name that starts with a dot is left whole.
    EXPECT_EQ(paths::deletingExtension("Synth.vst3"), "Synth");
    EXPECT_EQ(paths::deletingExtension("archive.tar.gz"), "archive.tar");
    EXPECT_EQ(paths::deletingExtension(".hidden"), ".hidden");
}

TEST(Paths, AppendPutsExactlyOneSlashBetween) {
    EXPECT_EQ(paths::append("/a", "b"), "/a/b");
    EXPECT_EQ(paths::append("/a/", "b"), "/a/b");
    // A leading slash on the second part is not doubled, and an empty second part adds no slash.
    EXPECT_EQ(paths::append("/a", "/b"), "/a/b");
    EXPECT_EQ(paths::append("/", "Applications"), "/Applications");
    EXPECT_EQ(paths::append("/a", ""), "/a");
}

TEST(Paths, IsSameOrBelowComparesWholeComponents) {
    struct Case {
        std::string path, root;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"/a/b", "/a", true},  {"/a", "/a", true},    {"/ab", "/a", false}, {"/a", "/a/b", false},
        {"/a/b", "/a/", true}, {"/a/", "/a", true},   {"/x", "/", true},    {"/", "/", true},
        {"/a/bc", "/a/b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(paths::isSameOrBelow(c.path, c.root), c.expected) << c.path << " in " << c.root;
}

}  // namespace
}  // namespace klarvesta
