/*
 * Checks isProtectedOrLinked, which refuses the filesystem root, fixed system folders, anything
 * directly below "/", the home folder and every folder containing it, the home Library, both trash
 * folders and everything inside them, and any path that is a symbolic link or passes through one.
 * The second test gives the home folder through a link, so the home argument must have its links
 * resolved before paths are compared against it.
 */
#include <gtest/gtest.h>

#include "cleanup/ProtectedPaths.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using testing::TempDir;

TEST(ProtectedPaths, RefusesProtectedPlacesAndLinkedPaths) {
    TempDir dir;
    const std::string home = dir / "home";
    testing::makeDirs(home + "/Library/Caches/com.example.app");
    testing::makeDirs(home + "/.Trash/old");
    // ".Trashy" must stay removable: a path counts as inside ".Trash" only at a path-component
    // boundary, not by a shared text prefix.
    testing::makeDirs(home + "/.Trashy");
    testing::makeDirs(home + "/.local/share/Trash/files/old");
    testing::makeDirs(dir / "real/cache");
    testing::makeSymlink(dir / "real", dir / "alias");
    testing::makeSymlink(dir / "real/cache", dir / "cache-link");
    struct Case {
        std::string path;
        bool refused;
    };
    // A path whose tail does not exist, such as real/missing/tail, is not refused, so the link
    // check does not treat a missing component as a refusal.
    const Case cases[] = {
        {"/", true},
        {"/Users", true},
        {"/Library", true},
        {"/Applications", true},
        {"/System", true},
        {"/Volumes", true},
        {"/tmp", true},  // directly below "/"
        {home, true},
        {dir.path(), true},  // contains the home folder
        {home + "/Library", true},
        {home + "/.Trash", true},
        {home + "/.Trash/old", true},
        {home + "/.local/share/Trash", true},
        {home + "/.local/share/Trash/files/old", true},
        {dir / "alias/cache", true},  // runs through a link
        {dir / "cache-link", true},   // is a link
        {home + "/Library/Caches/com.example.app", false},
        {home + "/Library/Caches", false},
        {home + "/.Trashy", false},  // shares only a prefix with ".Trash"
        {dir / "real/cache", false},
        {dir / "real/missing/tail", false},
        {"/Library/Caches/com.example.app", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isProtectedOrLinked(c.path, home), c.refused) << c.path;
}

TEST(ProtectedPaths, ComparesWithTheHomeFolderLinksResolved) {
    TempDir dir;
    testing::makeDirs(dir / "home/Library");
    testing::makeSymlink(dir / "home", dir / "home-link");

    // Both paths name the real folder while home is given only through the link, so they are
    // refused only when the link in the home argument is resolved first.
    EXPECT_TRUE(isProtectedOrLinked(dir / "home", dir / "home-link"));
    EXPECT_TRUE(isProtectedOrLinked(dir / "home/Library", dir / "home-link"));
}

}  // namespace
}  // namespace klarvesta
