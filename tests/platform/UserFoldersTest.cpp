// Where the user's state folder is: $XDG_STATE_HOME when it is an absolute path, else below the
// home folder; while the home folder is overridden, always below it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Locations.h"
#include "platform/UserFolders.h"
#include "support/Fixture.h"
#include "support/ScopedVariable.h"

namespace klarvesta {
namespace {

TEST(UserFolders, TheStateFolderIsTakenLikeTheDataFolder) {
    testing::TempDir dir;
    testing::ScopedVariable home("HOME", dir / "home");
    const struct {
        std::optional<std::string> variable;
        bool homeOverridden;
        std::string expected;
    } cases[] = {
        {dir / "state/", false, dir / "state"},
        {std::nullopt, false, dir / "home/.local/state"},
        {std::string("relative/state"), false, dir / "home/.local/state"},
        {std::string(""), false, dir / "home/.local/state"},
        {dir / "state", true, dir / "fixture-home/.local/state"},
    };
    for (const auto& c : cases) {
        testing::ScopedVariable state("XDG_STATE_HOME", c.variable);
        locations::setHome(c.homeOverridden ? dir / "fixture-home" : "");

        EXPECT_EQ(userfolders::stateHome(), c.expected) << c.variable.value_or("(unset)") << ", " << c.homeOverridden;
    }
    locations::setHome("");
}

}  // namespace
}  // namespace klarvesta
