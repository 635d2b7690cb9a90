/*
 * Tests the bundle info list. The compiled-in dictionary must carry version texts and an
 * identifier, and the update host must hold only host-name characters. setMainInfo must replace
 * the list until it is called with nullopt.
 */
#include <gtest/gtest.h>

#include "platform/BundleInfo.h"

namespace klarvesta {
namespace {

using plist::Value;

TEST(BundleInfo, CompiledInListHoldsVersionAndBuildTexts) {
    Value info = bundleinfo::mainInfo();
    ASSERT_TRUE(info.isDictionary());
    EXPECT_TRUE(info.stringFor("CFBundleShortVersionString"));
    EXPECT_TRUE(info.stringFor("CFBundleVersion"));
    EXPECT_EQ(info.stringFor("CFBundleIdentifier"), "com.zel.klarvesta");
    // The endpoint key is present only in builds configured with an endpoint, and then a text.
    if (const Value* endpoint = info.find("KlarvestaAnalyticsEndpoint")) {
        EXPECT_TRUE(endpoint->isString());
        EXPECT_FALSE(endpoint->string.empty());
    }
}

TEST(BundleInfo, UpdateHostIsAPlainHostName) {
    const std::string host = bundleinfo::updateHost();
    ASSERT_FALSE(host.empty());
    // Any character outside letters, digits, dot and hyphen fails this check, such as a slash,
    // colon or space.
    EXPECT_EQ(host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-"),
              std::string::npos);
}

TEST(BundleInfo, OverrideReplacesTheListUntilRestored) {
    const Value compiled = bundleinfo::mainInfo();
    // The override stores the version as an integer and the short version as an empty string. This
    // checks that text returns only string values, and that an empty string is still returned.
    bundleinfo::setMainInfo(Value::makeDictionary(
        {{"CFBundleVersion", Value::makeInteger(7)}, {"CFBundleShortVersionString", Value::makeString("")}}));
    EXPECT_EQ(bundleinfo::text("CFBundleShortVersionString"), "");
    EXPECT_FALSE(bundleinfo::text("CFBundleVersion"));  // not a text
    EXPECT_FALSE(bundleinfo::text("CFBundleIdentifier"));

    // Passing nullopt restores the compiled list. The identifier is compared with the copy taken
    // before the override.
    bundleinfo::setMainInfo(std::nullopt);
    EXPECT_EQ(bundleinfo::text("CFBundleIdentifier"), compiled.stringFor("CFBundleIdentifier"));
}

}  // namespace
}  // namespace klarvesta
