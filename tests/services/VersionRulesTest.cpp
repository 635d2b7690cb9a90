/*
 * Table tests for the version and number rules. parseVersion accepts one to four dot-separated
 * runs of ASCII digits that each fit in a signed 64-bit value. compareVersions pads the shorter
 * version with zeros and gives nullopt when either side fails to parse, and parseSignedDecimal
 * allows a single leading sign. The bundle tests swap in an information list for each case to
 * check the fallbacks for the build number and short version, and the last test maps kernel
 * release strings to major, minor and patch.
 */
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "services/OperatingSystemVersion.h"
#include "services/UpdateChecker.h"
#include "services/VersionRules.h"

namespace klarvesta {
namespace {

using plist::Value;
using Pieces = std::vector<std::int64_t>;

TEST(VersionRules, ParseVersion) {
    // Leading zeros are dropped; 9223372036854775807 is the int64 maximum, so one more fails, as
    // do whitespace, signs, suffixes and a fifth piece.
    const std::pair<const char*, std::optional<Pieces>> cases[] = {
        {"1", Pieces{1}},
        {"1.2.3.4", Pieces{1, 2, 3, 4}},
        {"01.002", Pieces{1, 2}},
        {"9223372036854775807", Pieces{9223372036854775807}},
        {"1.2.3.4.5", std::nullopt},
        {"1..2", std::nullopt},
        {"1.", std::nullopt},
        {".1", std::nullopt},
        {"", std::nullopt},
        {"v1.2", std::nullopt},
        {"1.2-beta", std::nullopt},
        {"1.2 beta", std::nullopt},
        {" 1.2", std::nullopt},
        {"+1.2", std::nullopt},
        {"12345678901234567890", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"\xD9\xA1.\xD9\xA2", std::nullopt},  // Arabic-Indic digits are not ASCII digits
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(UpdateChecker::parseVersion(QString::fromUtf8(text)), expected) << text;
    }
}

TEST(VersionRules, CompareVersions) {
    struct Case {
        const char* first;
        const char* second;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"1.2", "1.2.0", 0},       {"1.2.0.0", "1.2", 0},   {"1.10", "1.9", 1}, {"1.9", "1.10", -1},
        {"2", "1.99.99", 1},       {"1.0.0.1", "1", 1},     {"0.9", "1", -1},   {"1.2", "1.2 beta", std::nullopt},
        {"", "1", std::nullopt},   {"1", "1.2.3.4.5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateChecker::compareVersions(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), c.expected)
            << c.first << " vs " << c.second;
    }
}

TEST(VersionRules, ParseSignedDecimal) {
    // Unlike parseVersion, one leading + or - is accepted across the full int64 range, while
    // exponents and spaces fail.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"42", 42},
        {"+8", 8},
        {"-3", -3},
        {"007", 7},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"12a", std::nullopt},
        {" 1", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseSignedDecimal(text), expected) << text;
}

TEST(BundleValues, BuildNumberFromTheInformationList) {
    // Only a string that parses is used; an integer, an empty, malformed or overflowing string, or
    // no entry at all falls back to 1.
    const std::pair<std::optional<Value>, std::int64_t> cases[] = {
        {std::nullopt, 1},
        {Value::makeInteger(42), 1},
        {Value::makeString(""), 1},
        {Value::makeString("42"), 42},
        {Value::makeString("-3"), -3},
        {Value::makeString("+8"), 8},
        {Value::makeString("12a"), 1},
        {Value::makeString("99999999999999999999"), 1},
    };
    for (const auto& [value, expected] : cases) {
        std::vector<plist::Member> entries;
        if (value) entries.emplace_back("CFBundleVersion", *value);
        testing::BundleInfoOverride info(Value::makeDictionary(entries));
        // The trace prints the stored string, or "absent" when there is no entry.
        EXPECT_EQ(UpdateChecker::bundleBuildNumber(), expected) << (value ? value->string : "absent");
    }
}

TEST(BundleValues, ShortVersionFromTheInformationList) {
    // Any string, even an empty one, is used as it is; a missing or non-string value falls back to
    // "1.0".
    const std::pair<std::optional<Value>, QString> cases[] = {
        {std::nullopt, "1.0"},
        {Value::makeInteger(2), "1.0"},
        {Value::makeString(""), ""},
        {Value::makeString("2.3"), "2.3"},
    };
    for (const auto& [value, expected] : cases) {
        std::vector<plist::Member> entries;
        if (value) entries.emplace_back("CFBundleShortVersionString", *value);
        testing::BundleInfoOverride info(Value::makeDictionary(entries));
        EXPECT_EQ(UpdateChecker::bundleShortVersion(), expected);
    }
}

TEST(OperatingSystemVersionTest, KernelReleaseGivesMajorMinorPatch) {
    const std::pair<const char*, OperatingSystemVersion> cases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"5.15.133.1-microsoft-standard-WSL2", {5, 15, 133}},
        {"6.8", {6, 8, 0}},
        {"6", {6, 0, 0}},
        {"4.19-rc1", {4, 19, 0}},
        {"", {0, 0, 0}},
        {"unknown", {0, 0, 0}},
    };
    for (const auto& [release, expected] : cases) {
        EXPECT_EQ(OperatingSystemVersion::fromKernelRelease(release), expected) << release;
    }
    // text() joins the three pieces with dots.
    EXPECT_EQ((OperatingSystemVersion{14, 0, 0}.text()), "14.0.0");
}

}  // namespace
}  // namespace klarvesta
