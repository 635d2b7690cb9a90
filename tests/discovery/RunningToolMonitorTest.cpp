/*
 * Checks the running-tool detector in three layers. parseLsofOutput turns list-open-files field
 * output into a sorted, duplicate-free list of resolved absolute working directories of recognised
 * tools. restriction compares such a listing with a project path and yields the fixed refusal text
 * or nothing. runningToolDirectories runs the tool at the configured path with fixed arguments and
 * reports an unavailable listing when the tool cannot start, exits non-zero or prints text that is
 * not UTF-8. The tool path is process-wide state set by FakeLsof or setLsofPath, so a test that
 * changes it must put the default back.
 */
#include <gtest/gtest.h>

#include "discovery/RunningToolMonitor.h"
#include "discovery/RunningToolMonitorInternal.h"
#include "platform/Process.h"
#include "platform/SystemTools.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::FakeLsof;
using testing::lsofRecord;
using testing::TempDir;

// A literal copy, so the expected text does not depend on the constant it checks.
const std::string kRestriction =
    "A development or build tool is running from this project or its workspace. Stop it and rescan before cleanup.";

TEST(RunningToolMonitor, RestrictionTextIsExact) {
    EXPECT_EQ(std::string(running_tools::kRestriction), kRestriction);
    EXPECT_EQ(kRestriction.size(), 109u);
}

struct ParseCase {
    const char* description;
    std::string output;
    std::vector<std::string> expected;
};

// Each output line is one field whose first letter names it: p starts a process record, c gives
// its command and n a name. A name counts only when the current record's command, lower-cased, is
// a recognised tool and the name is an absolute path. "nodemon" and "react-scripts" are rejected,
// while "react-script" is accepted. A new p clears the command, so "/two" is dropped.
TEST(RunningToolMonitor, ParsesFieldOutput) {
    const std::vector<ParseCase> cases = {
        {"command names compare after lower-casing", "p1\ncNode\nfcwd\nn/Users/a/app\n", {"/Users/a/app"}},
        {"other commands contribute nothing", "p1\ncnodemon\nn/a\np2\ncmake\nn/b\n", {}},
        {"name stored as react-script", "p1\ncreact-scripts\nn/a\np2\ncreact-script\nn/b\n", {"/b"}},
        {"n before any p or c", "n/early\np1\ncnode\nn/late\n", {"/late"}},
        {"p resets the command", "p1\ncnode\nn/one\np2\nn/two\n", {"/one"}},
        {"value must be absolute", "p1\ncnode\nnnot a path (readlink: Permission denied)\n", {}},
        {"duplicates vanish, result sorted", "p1\ncvite\nn/z\np2\ncnpm\nn/a\np3\ncbun\nn/z\n", {"/a", "/z"}},
        {"empty lines and unknown fields are ignored", "\n\np1\nL\ncgradle\n\nn/g\nx/ignored\n", {"/g"}},
        {"empty output", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(running_tools::parseLsofOutput(c.output), c.expected) << c.description;
}

// Both spellings resolve through the link to dir/real/app, so the two records collapse into one
// entry.
TEST(RunningToolMonitor, ParsingResolvesLinkSpellingsToOneDirectory) {
    TempDir dir;
    testing::makeDirs(dir / "real/app");
    testing::makeSymlink(dir / "real", dir / "alias");
    auto directories = running_tools::parseLsofOutput(lsofRecord(1, "node", dir / "real/app") +
                                                           lsofRecord(2, "vite", dir / "alias/app"));
    EXPECT_EQ(directories, std::vector<std::string>{dir / "real/app"});
}

// A listed directory restricts the project when it equals it, lies below it or lies above it;
// comparison is by whole path components, so "/Users/a/app2" and "/Users/a/ap" do not match. "/"
// is above every path yet restricts nothing unless the project itself is "/".
TEST(RunningToolMonitor, RestrictionComparesInsideBelowAndAround) {
    struct Case {
        std::string directory;
        bool restricted;
    };
    const std::vector<Case> cases = {
        {"/Users/a/app", true},  {"/Users/a/app/web", true}, {"/Users/a", true},
        {"/Users/a/app2", false}, {"/Users/a/ap", false},    {"/", false},
    };
    for (const auto& c : cases) {
        auto restriction = RunningToolMonitor::restriction("/Users/a/app", ProcessListing::of({c.directory}));
        EXPECT_EQ(restriction.has_value(), c.restricted) << c.directory;
        if (restriction) {
            EXPECT_EQ(restriction->text, kRestriction);
        }
    }
    EXPECT_TRUE(RunningToolMonitor::restriction("/", ProcessListing::of({"/"})).has_value());
    // Both an unavailable listing and an empty one give no restriction.
    EXPECT_FALSE(RunningToolMonitor::restriction("/Users/a/app", ProcessListing::unavailable()).has_value());
    EXPECT_FALSE(RunningToolMonitor::restriction("/Users/a/app", ProcessListing::of({})).has_value());
}

TEST(RunningToolMonitor, RestrictionOfAListingIsARefusal) {
    EXPECT_EQ(RunningToolMonitor::restriction("/Users/a/app", ProcessListing::of({"/Users/a/app/web"})),
              Refusal{kRestriction});
    EXPECT_EQ(RunningToolMonitor::restriction("/Users/a/app", ProcessListing::of({"/Users/a/app2"})), std::nullopt);
    EXPECT_EQ(RunningToolMonitor::restriction("/Users/a/app", ProcessListing::unavailable()), std::nullopt)
        << "an unavailable listing restricts nothing; the finding carries a note instead";
}

// The project path is resolved through the link before comparing, so dir/shortcut matches
// dir/work/site.
TEST(RunningToolMonitor, RestrictionResolvesTheProjectPath) {
    TempDir dir;
    testing::makeDirs(dir / "work/site");
    testing::makeSymlink(dir / "work/site", dir / "shortcut");
    EXPECT_TRUE(RunningToolMonitor::restriction(dir / "shortcut", ProcessListing::of({dir / "work/site"})));
}

// The arguments are lsof's well-known options: avoid blocking kernel calls, suppress warnings,
// skip host and port name lookups, combine the user and descriptor selections, list only the
// current user's working directories, and print the p, c and n fields. The bash record is filtered
// out by command name.
TEST(RunningToolMonitor, RunsTheToolWithItsElevenArguments) {
    FakeLsof lsof(lsofRecord(10, "node", "/srv/app") + lsofRecord(11, "bash", "/srv/other"));
    auto directories = RunningToolMonitor::runningToolDirectories();
    ASSERT_TRUE(directories.isAvailable());
    EXPECT_EQ(directories.entries(), std::vector<std::string>{"/srv/app"});
    EXPECT_EQ(lsof.calls(), 1);
    const std::vector<std::string> expected = {
        "-b", "-w", "-n", "-P", "-a", "-u", std::to_string(platform::currentUserId()), "-d", "cwd", "-F", "pcn"};
    EXPECT_EQ(lsof.lastArguments(), expected);
}

// Each failure is reported as an unavailable listing, while empty output is available and empty.
// The two cases differ for callers: one adds a note and the other does not.
TEST(RunningToolMonitor, FailedListingIsAbsentAndEmptyListingIsPresent) {
    {
        FakeLsof lsof(lsofRecord(10, "node", "/srv/app"), 1);
        EXPECT_FALSE(RunningToolMonitor::runningToolDirectories().isAvailable()) << "non-zero exit status";
    }
    {
        // The name field holds bytes that are not valid UTF-8, which rejects the whole listing.
        FakeLsof lsof("p10\ncnode\nn/srv/\xff\xfe\n");
        EXPECT_FALSE(RunningToolMonitor::runningToolDirectories().isAvailable()) << "output not UTF-8";
    }
    {
        FakeLsof lsof("");
        auto directories = RunningToolMonitor::runningToolDirectories();
        ASSERT_TRUE(directories.isAvailable()) << "empty output";
        EXPECT_TRUE(directories.entries().empty());
    }
    TempDir dir;
    // A path where nothing exists makes the tool fail to start.
    running_tools::setLsofPath(dir / "missing-lsof");
    EXPECT_FALSE(RunningToolMonitor::runningToolDirectories().isAvailable()) << "tool cannot start";
    // An empty path restores the default tool path, so later tests use the real tool again; the
    // EXPECT above does not stop the test, so this reset still runs.
    running_tools::setLsofPath("");
    EXPECT_EQ(running_tools::lsofPath(), std::string(system_tools::kListOpenFiles));
}

}  // namespace
}  // namespace klarvesta
