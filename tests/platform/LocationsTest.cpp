#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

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

TEST(Locations, DefaultHomeIsTheUserDatabaseHome) {
    LocationsReset reset;
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(locations::home(), entry->pw_dir);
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
    EXPECT_EQ(locations::systemPath("/Library/Audio/Plug-Ins"), "/tmp/root/Library/Audio/Plug-Ins");
    EXPECT_EQ(locations::systemPath("/Applications"), "/tmp/root/Applications");
    locations::setSystemRoot("");
    EXPECT_EQ(locations::systemPath("/Applications"), "/Applications");
}

TEST(Locations, HomeFallsBackToEnvironmentThenToAnEmptyFolderNeverToRoot) {
    EXPECT_EQ(locations::homeFrom("/home/a/", "/elsewhere"), "/home/a");
    EXPECT_EQ(locations::homeFrom(nullptr, "/home/env"), "/home/env");
    EXPECT_EQ(locations::homeFrom("", "/home/env"), "/home/env");
    EXPECT_EQ(locations::homeFrom("relative", "also/relative"), locations::kNoHome);
    EXPECT_EQ(locations::homeFrom(nullptr, nullptr), locations::kNoHome);
    EXPECT_EQ(locations::homeFrom("/", "/home/env"), "/home/env");
    EXPECT_EQ(locations::homeFrom("//", "/."), locations::kNoHome);
    EXPECT_NE(std::string(locations::kNoHome), "/");
}

}  // namespace
}  // namespace klarvesta
