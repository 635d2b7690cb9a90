/*
 * Runs the command-line tool's "scan" command as a child process and checks its exit status and
 * JSON output. The cases cover argument errors, a home that does not exist, the fields printed for
 * one finding, and the "--road" form. That form prints a flat list of items and honours
 * "--exclude" by whole path. Each case builds its own temporary folder, so the cases share no
 * state.
 */
#include <gtest/gtest.h>

#include "platform/Json.h"
#include "platform/Process.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

// Returns the whole result, status and output, to the test. When the tool cannot be started it
// records a failure and returns a default ProcessResult.
platform::ProcessResult runCli(const std::vector<std::string>& args) {
    auto result = platform::runProcess(KLARVESTA_CLI, args);
    if (!result) ADD_FAILURE() << "could not start " << KLARVESTA_CLI;
    return result.value_or(platform::ProcessResult{});
}

TEST(CliScan, BadArgumentsExitWithUsage) {
    // Every case must exit with the usage status 2. They include no command, a flag without its
    // value, unknown flags, "--adobe" and "--exclude" outside the form that takes them, clean
    // without "--select", the method spelled "Trash", and an unknown command.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"scan"}, {"scan", "--home"}, {"scan", "--home", "/x", "--bogus"},
        {"scan", "--home", "/x", "--adobe", "premieremedia=/y"}, {"scan", "--home", "/x", "--exclude", "/y"},
        {"clean", "--findings", "f.json", "--method", "trash"}, {"clean", "--findings", "f", "--select", "/a", "--method", "Trash"},
        {"sweep"}};
    // The argument list is printed with a failing case, so the output shows which combination was
    // accepted.
    for (const auto& args : cases) EXPECT_EQ(runCli(args).exitStatus, 2) << ::testing::PrintToString(args);
}

TEST(CliScan, MissingHomeIsAnEmptyScan) {
    testing::TempDir dir;
    auto result = runCli({"scan", "--home", dir / "no-such-home", "--root", dir.path(), "--projects", dir / "none"});
    ASSERT_EQ(result.exitStatus, 0);
    auto doc = json::parse(result.output);
    ASSERT_TRUE(doc) << result.output;
    // Even with no home to look at, the scan still reports eight progress entries.
    EXPECT_EQ((*doc)["system"]["progress"].size(), 8u);
    EXPECT_TRUE((*doc)["system"]["findings"].empty());
    EXPECT_TRUE((*doc)["projects"]["findings"].empty());
}

TEST(CliScan, PrintsEveryFieldOfAFinding) {
    testing::TempDir dir;
    testing::makeAllocatedFile(dir / "home/.npm/_cacache/blob", 8192);
    testing::makeDirs(dir / "root");
    auto result = runCli({"scan", "--home", dir / "home", "--root", dir / "root"});
    ASSERT_EQ(result.exitStatus, 0);
    auto doc = json::parse(result.output);
    ASSERT_TRUE(doc);
    const auto& findings = (*doc)["system"]["findings"];
    ASSERT_EQ(findings.size(), 1u) << result.output;
    // The finding is the _cacache folder itself, not the blob inside it, and its size is the
    // blob's 8192 allocated bytes.
    EXPECT_EQ(findings[0]["path"], dir / "home/.npm/_cacache");
    EXPECT_EQ(findings[0]["size"], 8192);
    // Twenty fields per finding, the same count that FindingJsonTest expects toJson to write.
    EXPECT_EQ(findings[0].size(), 20u);
    EXPECT_TRUE(findings[0]["snapshot"]["modified"].is_number_float());
}

}  // namespace
}  // namespace klarvesta

namespace klarvesta {
namespace {

TEST(CliScanRoad, ExcludesPathsAndTheirContentsButNotSiblingsSharingAPrefix) {
    testing::TempDir dir;
    testing::makeAllocatedFile(dir / "home/.npm/_cacache/blob", 8192);
    testing::makeAllocatedFile(dir / "home/.npm/_npx/blob", 4096);
    testing::writeFile(dir / "projects/web/package.json", "{}");
    testing::makeAllocatedFile(dir / "projects/web/node_modules/pkg/index.js", 4096);
    testing::makeDirs(dir / "root");
    // The second exclusion "_cach" is only a prefix of the name "_cacache". It is not an ancestor
    // path, so _cacache must still be found, while _npx and its contents are excluded.
    auto result = runCli({"scan", "--road", "--home", dir / "home", "--root", dir / "root", "--projects",
                          dir / "projects", "--exclude", dir / "home/.npm/_npx", "--exclude", dir / "home/.npm/_cach"});
    ASSERT_EQ(result.exitStatus, 0);
    auto doc = json::parse(result.output);
    ASSERT_TRUE(doc) << result.output;
    std::vector<std::string> paths;
    // The road form lists findings in one "items" array rather than under system and projects.
    for (const auto& item : (*doc)["items"]) paths.push_back(item["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{dir / "home/.npm/_cacache", dir / "projects/web/node_modules"}));
    EXPECT_EQ((*doc)["statusMessage"], "Scan complete. Found 2 item(s).");
    EXPECT_TRUE((*doc)["scanWarnings"].empty());
    EXPECT_TRUE((*doc)["projectWarnings"].empty());
}

}  // namespace
}  // namespace klarvesta
