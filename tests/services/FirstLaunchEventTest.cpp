/*
 * Tests FirstLaunchEvent: current() takes the version and build texts from bundle info, set here
 * through BundleInfoOverride, and reports "unknown" for a value that is absent or not text.
 * encoded() writes a compact JSON object with exactly five keys, which decode turns back into an
 * equal event. encoded() yields nothing when a member is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "platform/Json.h"
#include "services/FirstLaunchEvent.h"
#include "services/OperatingSystemVersion.h"

namespace klarvesta {
namespace {

using plist::Value;

TEST(FirstLaunchEventTest, TakesVersionAndBuildTextsFromTheBundle) {
    testing::BundleInfoOverride info(Value::makeDictionary(
        {{"CFBundleShortVersionString", Value::makeString("2.1")}, {"CFBundleVersion", Value::makeString("77")}}));
    FirstLaunchEvent event = FirstLaunchEvent::current();
    EXPECT_EQ(event.event, "first_launch");
    EXPECT_EQ(event.appVersion, "2.1");
    EXPECT_EQ(event.appBuild, "77");
    EXPECT_EQ(event.macOSMajorVersion, OperatingSystemVersion::current().major);
    EXPECT_EQ(event.architecture, "x86_64");
}

TEST(FirstLaunchEventTest, MissingOrNonTextBundleValuesAreUnknown) {
    // The short version string is absent and the build is an integer, not text; both come out
    // "unknown", so the integer is not converted.
    testing::BundleInfoOverride info(Value::makeDictionary({{"CFBundleVersion", Value::makeInteger(77)}}));
    FirstLaunchEvent event = FirstLaunchEvent::current();
    EXPECT_EQ(event.appVersion, "unknown");
    EXPECT_EQ(event.appBuild, "unknown");
}

TEST(FirstLaunchEventTest, EncodesExactlyTheFiveMembersCompactly) {
    FirstLaunchEvent event{"first_launch", "2.1", "77", 6, "x86_64"};
    auto encoded = event.encoded();
    ASSERT_TRUE(encoded);
    // No spaces or line breaks: the JSON is written compactly.
    EXPECT_FALSE(encoded->contains(' '));
    EXPECT_FALSE(encoded->contains('\n'));
    auto document = json::parse(encoded->toStdString());
    ASSERT_TRUE(document);
    EXPECT_EQ(*document, (json::Json{{"event", "first_launch"},
                                     {"appVersion", "2.1"},
                                     {"appBuild", "77"},
                                     {"macOSMajorVersion", 6},
                                     {"architecture", "x86_64"}}));
    EXPECT_EQ(FirstLaunchEvent::decode(*encoded), event);
}

TEST(FirstLaunchEventTest, TextThatIsNotUtf8CannotBeEncoded) {
    // 0xFF never occurs in valid UTF-8, so the event cannot be encoded and encoded() yields
    // nothing.
    FirstLaunchEvent event{"first_launch", "2.\xFF", "77", 6, "x86_64"};
    EXPECT_FALSE(event.encoded());
}

}  // namespace
}  // namespace klarvesta
