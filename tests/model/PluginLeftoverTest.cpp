/*
 * Tests how PluginLeftoverEnvironment::current derives its paths from the overridable home and
 * system root. It also checks that environments and contexts compare field by field, with the
 * order of the application list mattering. Each test that overrides locations first creates a
 * LocationsReset. Its destructor sets both overrides back to empty strings when the test's scope
 * ends, whichever way the test leaves it.
 */
#include <gtest/gtest.h>

#include "model/PluginLeftover.h"
#include "platform/Locations.h"

namespace klarvesta {
namespace {

// Declared before any override in a test, so its destructor runs on every exit path, including
// after a failed assertion.
struct LocationsReset {
    ~LocationsReset() {
        locations::setHome("");
        locations::setSystemRoot("");
    }
};

TEST(PluginLeftover, CurrentEnvironmentForAHomeFolder) {
    LocationsReset reset;
    locations::setHome("/Users/a");
    // With only the home set, the shared library and /Applications stay as expected by default.
    // The home's Applications folder is listed after /Applications.
    const auto environment = PluginLeftoverEnvironment::current();
    EXPECT_EQ(environment.homePath, "/Users/a");
    EXPECT_EQ(environment.sharedLibraryPath, "/Library");
    EXPECT_EQ(environment.applicationPaths, (std::vector<std::string>{"/Applications", "/Users/a/Applications"}));
}

TEST(PluginLeftover, FixedFoldersFollowTheSystemRootAndTheHomeDoesNot) {
    LocationsReset reset;
    locations::setHome("/fixture/home");
    locations::setSystemRoot("/fixture/root");
    // The system root prefixes /Library and /Applications. The home is used exactly as set, so its
    // Applications folder gets no root prefix.
    const auto environment = PluginLeftoverEnvironment::current();
    EXPECT_EQ(environment.homePath, "/fixture/home");
    EXPECT_EQ(environment.sharedLibraryPath, "/fixture/root/Library");
    EXPECT_EQ(environment.applicationPaths,
              (std::vector<std::string>{"/fixture/root/Applications", "/fixture/home/Applications"}));
}

TEST(PluginLeftover, EnvironmentAndContextEquality) {
    const PluginLeftoverEnvironment base{"/Users/a", "/Library", {"/Applications", "/Users/a/Applications"}};
    EXPECT_EQ(base, (PluginLeftoverEnvironment{"/Users/a", "/Library", {"/Applications", "/Users/a/Applications"}}));
    // The same entries in reversed order compare unequal, so the application list is compared in
    // order.
    EXPECT_NE(base, (PluginLeftoverEnvironment{"/Users/a", "/Library", {"/Users/a/Applications", "/Applications"}}));
    EXPECT_NE(base, (PluginLeftoverEnvironment{"/Users/a", "/Library", {"/Applications"}}));
    EXPECT_NE(base, (PluginLeftoverEnvironment{"/Users/b", "/Library", base.applicationPaths}));
    // Paths compare case-sensitively: /library differs from /Library.
    EXPECT_NE(base, (PluginLeftoverEnvironment{"/Users/a", "/library", base.applicationPaths}));

    EXPECT_EQ((PluginLeftoverContext{"rule", base}), (PluginLeftoverContext{"rule", base}));
    EXPECT_NE((PluginLeftoverContext{"rule", base}), (PluginLeftoverContext{"rule2", base}));
    auto changed = base;
    changed.homePath = "/Users/c";
    // A context compares its environment too, so changing only the home inside it makes two
    // contexts unequal.
    EXPECT_NE((PluginLeftoverContext{"rule", base}), (PluginLeftoverContext{"rule", changed}));
}

}  // namespace
}  // namespace klarvesta
