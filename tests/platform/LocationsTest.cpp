/*
 * Tests how locations chooses the home folder and how the home and system-root overrides are
 * standardized and applied. $HOME is used when it is absolute, then the user database, and then
 * kNoHome, never the root. Overrides and $HOME are process-wide, so LocationsReset and
 * HomeVariable put them back on destruction. setHome("") makes the default home be worked out
 * again.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Locations.h"

namespace klarvesta {
namespace {

// Restores both overrides whatever a test does.
struct LocationsReset {
    ~LocationsReset() {
        locations::setHome("");
        locations::setSystemRoot("");
    }
};

// Sets $HOME (or unsets it, for nullopt) for one test and puts the old value back.
class HomeVariable {
public:
    explicit HomeVariable(const std::optional<std::string>& value) {
        // old_ stays empty when $HOME was unset, so the destructor unsets it again instead of
        // setting an empty value.
        if (const char* old = std::getenv("HOME")) old_ = old;
        if (value)
            ::setenv("HOME", value->c_str(), 1);
        else
            ::unsetenv("HOME");
        locations::setHome("");  // the default home is read again
    }
    ~HomeVariable() {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
        // Clearing again after $HOME is restored keeps a home derived from this test's value out
        // of later tests.
        locations::setHome("");
    }

private:
    std::optional<std::string> old_;
};

std::string userDatabaseHome() {
    const passwd* entry = ::getpwuid(::getuid());
    // A missing entry gives an empty string, which the next test treats as an environment it
    // cannot run in.
    return entry ? entry->pw_dir : "";
}

TEST(Locations, DefaultHomeIsAnAbsoluteHomeVariable) {
    // The dot segment and trailing slash show that $HOME is standardized before use.
    HomeVariable home("/elsewhere/./someone/");
    EXPECT_EQ(locations::home(), "/elsewhere/someone");
}

TEST(Locations, DefaultHomeIsTheUserDatabaseHomeWithoutAnAbsoluteHomeVariable) {
    ASSERT_FALSE(userDatabaseHome().empty()) << "this user has no entry in the user database";
    {
        HomeVariable home(std::nullopt);
        EXPECT_EQ(locations::home(), userDatabaseHome());
    }
    {
        // A relative $HOME counts as absent.
        HomeVariable home("relative/home");
        EXPECT_EQ(locations::home(), userDatabaseHome());
    }
}

TEST(Locations, OverridesAreStandardizedAndEmptyRestoresTheDefault) {
    LocationsReset reset;
    const std::string original = locations::home();
    locations::setHome("/fixture/./x/../home/");
    EXPECT_EQ(locations::home(), "/fixture/home");
    locations::setHome("");
    EXPECT_EQ(locations::home(), original);
}

TEST(Locations, FixedLocationsResolveUnderTheSystemRoot) {
    LocationsReset reset;
    EXPECT_EQ(locations::systemRoot(), "/");
    EXPECT_EQ(locations::systemPath("/Library/Audio/Plug-Ins"), "/Library/Audio/Plug-Ins");
    locations::setSystemRoot("/tmp/root/");
    EXPECT_EQ(locations::systemRoot(), "/tmp/root");
    // systemPath prefixes a fixed absolute location with the standardized root, adding no doubled
    // slash.
    EXPECT_EQ(locations::systemPath("/Library/Audio/Plug-Ins"), "/tmp/root/Library/Audio/Plug-Ins");
    EXPECT_EQ(locations::systemPath("/Applications"), "/tmp/root/Applications");
    locations::setSystemRoot("");
    EXPECT_EQ(locations::systemPath("/Applications"), "/Applications");
}

TEST(Locations, HomeFallsBackToTheUserDatabaseThenToAnEmptyFolderNeverToRoot) {
    // homeFrom(environment value, database value) is the rule itself. An absolute environment
    // value wins after standardizing, then an absolute database value, and otherwise kNoHome. A
    // value that standardizes to / is refused as well, as "/" and "/." show.
    EXPECT_EQ(locations::homeFrom("/home/env/", "/home/db"), "/home/env");
    EXPECT_EQ(locations::homeFrom(nullptr, "/home/db"), "/home/db");
    EXPECT_EQ(locations::homeFrom("", "/home/db"), "/home/db");
    EXPECT_EQ(locations::homeFrom("relative", "/home/db"), "/home/db");
    EXPECT_EQ(locations::homeFrom("relative", "also/relative"), locations::kNoHome);
    EXPECT_EQ(locations::homeFrom(nullptr, nullptr), locations::kNoHome);
    EXPECT_EQ(locations::homeFrom("/", "/home/db"), "/home/db");
    EXPECT_EQ(locations::homeFrom("//", "/."), locations::kNoHome);
    // kNoHome itself must never be the root folder.
    EXPECT_NE(std::string(locations::kNoHome), "/");
}

}  // namespace
}  // namespace klarvesta
