/*
 * Tests how running processes become a restriction on removing shared caches.
 * adobe_cache::applicationName maps one process line, either a full executable path or a possibly
 * truncated command name, to one canonical application name or to nothing; applicationNames
 * applies it to each line and returns the names sorted with duplicates merged.
 * runningApplicationsRestriction turns a ProcessListing into a refusal text or nothing.
 * runningApplications runs a process-status tool, either a given path or the default, and yields
 * an unavailable listing when the tool fails, is missing or prints a non-text byte. Real spawned
 * processes exercise the whole path from the process table to a scan finding.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AdobeCacheScannerInternal.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "support/Fixture.h"

// The process environment, passed to posix_spawn so the copied program runs with the same
// environment as the test.
extern char** environ;

namespace klarvesta {
namespace {

using namespace testing;
using Names = std::vector<std::string>;

TEST(AdobeCacheApplicationName, RecognisesAdobeExecutables) {
    struct Case {
        const char* line;
        std::optional<std::string> name;
    };
    // Matching ignores case and surrounding whitespace and looks at the last path component. A
    // different, longer name after a shared prefix gives nothing, and so does a known command with
    // trailing digits.
    const std::vector<Case> cases{
        {"/Applications/Adobe Premiere Pro 2025/Adobe Premiere Pro 2025.app/Contents/MacOS/Adobe Premiere Pro 2025",
         "Premiere Pro"},
        {"Adobe Premiere Pro (Beta)", "Premiere Pro"},
        {"Adobe Premiere ", "Premiere Pro"},  // a command name cut to 15 characters
        {"adobe premiere", "Premiere Pro"},
        {"premiere", std::nullopt},
        {"Adobe Premiere Rush", std::nullopt},
        {"aerender", "After Effects"},
        {"\t AfTeRfX  ", "After Effects"},
        {"/Applications/Adobe After Effects 2025/Adobe After Effects 2025.app/Contents/MacOS/After Effects",
         "After Effects"},
        {"AfterFX2", std::nullopt},
        {"Adobe Media Encoder 2025", "Media Encoder"},
        {"/usr/bin/bash", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both sides are std::optional, so a nullopt case checks that no name is produced at all.
        EXPECT_EQ(adobe_cache::applicationName(c.line), c.name);
    }
}

TEST(AdobeCacheApplicationName, NamesAreUniqueAndSorted) {
    // Worked example: six lines, including an empty one, a repeated one and two unrelated
    // commands, reduce to two names in sorted order.
    EXPECT_EQ(adobe_cache::applicationNames(
                  "launchd\nAdobe Premiere Pro 2025\n\nAfterFX\nAdobe Premiere Pro 2025\nbash\n"),
              (Names{"After Effects", "Premiere Pro"}));
    // The last line has no trailing newline and is still parsed.
    EXPECT_EQ(adobe_cache::applicationNames("bash\nzsh"), Names{});
    EXPECT_EQ(adobe_cache::applicationNames("Adobe Media Encoder 2025"), Names{"Media Encoder"});
}

TEST(AdobeCacheApplicationName, Restriction) {
    // An unavailable listing gives a refusal rather than nothing, so a failed check is never read
    // as "nothing is running".
    EXPECT_EQ(refusalText(AdobeCacheScanner::runningApplicationsRestriction(ProcessListing::unavailable())),
              "Running Adobe apps could not be checked. This folder is available for review; use Adobe's built-in "
              "cleanup or rescan when the check is available.");
    EXPECT_EQ(AdobeCacheScanner::runningApplicationsRestriction(ProcessListing::of(Names{})), std::nullopt);
    // Several names are joined with ", " and followed by " and rescan...". A single name takes the
    // same tail.
    EXPECT_EQ(refusalText(AdobeCacheScanner::runningApplicationsRestriction(
                  ProcessListing::of(Names{"After Effects", "Premiere Pro"}))),
              "Close After Effects, Premiere Pro and rescan before removing shared media or disk caches.");
    EXPECT_EQ(refusalText(
                  AdobeCacheScanner::runningApplicationsRestriction(ProcessListing::of(Names{"Media Encoder"}))),
              "Close Media Encoder and rescan before removing shared media or disk caches.");
}

TEST(AdobeCacheApplicationName, RestrictionOfAListingIsARefusal) {
    // Repeats the Restriction cases, this time comparing whole Refusal values built from the text.
    EXPECT_EQ(AdobeCacheScanner::runningApplicationsRestriction(ProcessListing::unavailable()),
              Refusal{"Running Adobe apps could not be checked. This folder is available for review; use Adobe's "
                      "built-in cleanup or rescan when the check is available."});
    EXPECT_EQ(AdobeCacheScanner::runningApplicationsRestriction(ProcessListing::of({})), std::nullopt);
    EXPECT_EQ(AdobeCacheScanner::runningApplicationsRestriction(ProcessListing::of({"Media Encoder"})),
              Refusal{"Close Media Encoder and rescan before removing shared media or disk caches."});
}

// A copy of /bin/sleep under another name, running until the test ends.
class RunningCopy {
public:
    // The copy runs under the given file name, so the process table reports that name as its
    // command. The argument 60 keeps it alive past the end of the test.
    RunningCopy(const std::string& folder, const std::string& name) {
        path_ = folder + "/" + name;
        std::filesystem::copy_file("/bin/sleep", path_);
        setMode(path_, 0755);
        char* argv[] = {path_.data(), const_cast<char*>("60"), nullptr};
        // If the spawn fails, pid_ stays 0, so started() reports false and the destructor does
        // nothing.
        if (::posix_spawn(&pid_, path_.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    }
    // The child is killed and then reaped with waitpid, so no finished child is left behind for
    // later listings to see.
    ~RunningCopy() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }

private:
    std::string path_;
    pid_t pid_ = 0;
};

TEST(AdobeCacheRunningApplications, ListsRealRunningAdobeProcesses) {
    TempDir dir;
    RunningCopy afterEffects(dir.path(), "AfterFX");
    RunningCopy premiere(dir.path(), "Adobe Premiere Pro 2025");
    ASSERT_TRUE(afterEffects.started());
    ASSERT_TRUE(premiere.started());

    // Uses the default tool and the real process table. Other processes of the user may also
    // appear, so the test only looks for the two names.
    auto running = AdobeCacheScanner::runningApplications();
    ASSERT_TRUE(running.isAvailable());
    const Names& names = running.entries();
    EXPECT_NE(std::find(names.begin(), names.end(), "After Effects"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Premiere Pro"), names.end());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

    // A valid cache folder found while they run carries the restriction naming them.
    std::string cache = dir / "home/Library/Application Support/Adobe/Common/Media Cache Files";
    makeAllocatedFile(cache + "/clip.cfa", 4096);
    // The live listing is passed into the scan, so the finding's restriction is built from
    // whatever was really running.
    DiscoveryResult result = adobe_cache::scan(dir / "home", {}, running, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 1u);
    ASSERT_TRUE(result.items[0].removalRestriction.has_value());
    const std::string& restriction = *result.items[0].removalRestriction;
    // rfind with position 0 checks for a prefix. Because the names are sorted, the first name
    // follows "Close " directly.
    EXPECT_EQ(restriction.rfind("Close After Effects, ", 0), 0u) << restriction;
    EXPECT_NE(restriction.find("Premiere Pro"), std::string::npos) << restriction;
    EXPECT_NE(restriction.find(" and rescan before removing shared media or disk caches."), std::string::npos);
}

// A stand-in for the process-status tool: records its arguments, prints `output` and
// exits with `status`.
std::string fakeTool(const TempDir& dir, const std::string& output, int status) {
    // The script records its arguments in a file, prints the output through printf so the "\\n"
    // sequences become newlines, writes to standard error and exits with the status. The output is
    // placed inside single quotes, so it must not contain one.
    std::string tool = dir / "ps";
    writeFile(tool, "#!/bin/sh\necho \"$@\" > '" + dir.path() + "/arguments'\nprintf '" + output +
                        "'\necho 'noise on standard error' >&2\nexit " + std::to_string(status) + "\n");
    setMode(tool, 0755);
    return tool;
}

TEST(AdobeCacheRunningApplications, AsksForTheUsersProcessCommands) {
    TempDir dir;
    // Both printed commands map to the same application, so the listing holds a single entry. The
    // recorded arguments show that only the current user's processes are listed, with just their
    // command names and an empty header.
    auto running = AdobeCacheScanner::runningApplications(fakeTool(dir, "aerender\\nAfterFX\\n", 0));
    EXPECT_EQ(running, ProcessListing::of(Names{"After Effects"}));
    EXPECT_EQ(fs::readFile(dir / "arguments", 1000),
              "-U " + std::to_string(platform::currentUserId()) + " -o comm=\n");
}

TEST(AdobeCacheRunningApplications, FailedListingGivesNothing) {
    TempDir dir;
    // A nonzero exit status makes the listing unavailable even though the output holds a
    // recognised name.
    EXPECT_EQ(AdobeCacheScanner::runningApplications(fakeTool(dir, "AfterFX\\n", 1)), ProcessListing::unavailable());
    // printf turns \377 into a single high byte, and output containing that byte makes the whole
    // listing unavailable.
    EXPECT_EQ(AdobeCacheScanner::runningApplications(fakeTool(dir, "After Effects\\377\\n", 0)),
              ProcessListing::unavailable());
    EXPECT_EQ(AdobeCacheScanner::runningApplications(dir / "no-such-tool"), ProcessListing::unavailable());
    // A successful run with empty output is an available, empty listing, which is distinct from
    // unavailable.
    EXPECT_EQ(AdobeCacheScanner::runningApplications(fakeTool(dir, "", 0)), ProcessListing::of(Names{}));
}

}  // namespace
}  // namespace klarvesta
