/*
 * Runs the built command-line tool as a child process to check its "clean" command end to end.
 * SetUp makes a fixture home with two npm cache folders and scans it, writing the scan's JSON
 * output to a document file. Each case then runs "clean" against that document with a chosen
 * selection and method. It checks the JSON the tool prints and what is left on disk. The scan must
 * come first, because clean reads the findings it may act on from that document.
 */
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/Process.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

// Returns the tool's printed output. A process that cannot start, or an exit status other than
// expectedStatus, is recorded as a failure, and a failed start yields an empty string.
std::string runCli(const std::vector<std::string>& args, int expectedStatus = 0) {
    auto result = platform::runProcess(KLARVESTA_CLI, args);
    EXPECT_TRUE(result);
    if (!result) return {};
    EXPECT_EQ(result->exitStatus, expectedStatus) << ::testing::PrintToString(args);
    return result->output;
}

// A fixture home with one tool cache and a second one, scanned into a document.
class CliClean : public ::testing::Test {
protected:
    void SetUp() override {
        // The two sizes differ (8192 and 4096), so removedBytes shows which of the two findings
        // was removed.
        testing::makeAllocatedFile(dir / "home/.npm/_cacache/blob", 8192);
        testing::makeAllocatedFile(dir / "home/.npm/_npx/blob", 4096);
        testing::makeDirs(dir / "root");
        // Clean is later given the same --home and --root, so its paths line up with the paths in
        // this document.
        testing::writeFile(document, runCli({"scan", "--home", dir / "home", "--root", dir / "root"}));
    }

    json::Json clean(const std::vector<std::string>& extra) {
        std::vector<std::string> args{"clean", "--findings", document, "--home", dir / "home", "--root", dir / "root"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto parsed = json::parse(runCli(args));
        EXPECT_TRUE(parsed);
        // A parse failure is already recorded above; the default Json lets the test's field
        // comparisons fail rather than stop here.
        return parsed.value_or(json::Json());
    }

    testing::TempDir dir;
    // Must be declared after dir, because it is built from dir and members are initialised in
    // declaration order.
    std::string document = dir / "scan.json";
};

TEST_F(CliClean, RemovesExactlyTheSelectedPathAndRecreatesTheCacheFolder) {
    auto result = clean({"--select", dir / "home/.npm/_cacache", "--method", "permanent"});
    EXPECT_EQ(result["succeededCount"], 1);
    EXPECT_EQ(result["removedBytes"], 8192);
    EXPECT_EQ(result["succeededPaths"], json::Json::array({dir / "home/.npm/_cacache"}));
    EXPECT_EQ(result["progress"].size(), 2u);
    EXPECT_EQ(result["progress"][1]["fraction"], 1.0);
    EXPECT_FALSE(fs::exists(dir / "home/.npm/_cacache/blob"));
    EXPECT_TRUE(fs::existsAsDirectory(dir / "home/.npm/_cacache")) << "tool caches are re-created empty";
    EXPECT_TRUE(fs::exists(dir / "home/.npm/_npx/blob")) << "an unselected finding must stay";
    EXPECT_EQ(result["summary"].get<std::string>().rfind("Permanently removed: 1 item(s), 8 KB of measured file data.", 0), 0u);
}

TEST_F(CliClean, TrashMovesIntoTheFixtureHomesTrash) {
    auto result = clean({"--select", dir / "home/.npm/_npx", "--method", "trash"});
    EXPECT_EQ(result["succeededCount"], 1) << result.dump();
    EXPECT_TRUE(fs::exists(dir / "home/.local/share/Trash/files/_npx/blob"));
    EXPECT_TRUE(fs::exists(dir / "home/.local/share/Trash/info/_npx.trashinfo"));
}

TEST_F(CliClean, APathNotInTheDocumentSelectsNothing) {
    // The parent ".npm" is not a finding of the document, so it selects nothing and counts as
    // neither a success nor a failure; the blob under it stays.
    auto result = clean({"--select", dir / "home/.npm", "--method", "permanent"});
    EXPECT_EQ(result["succeededCount"], 0);
    EXPECT_EQ(result["failedCount"], 0);
    EXPECT_TRUE(fs::exists(dir / "home/.npm/_cacache/blob"));
}

TEST_F(CliClean, AFileThatIsNotAScanDocumentFails) {
    // This is valid JSON, but its only finding has just an id. The tool must refuse the document
    // with status 1, which is distinct from the usage status 2.
    testing::writeFile(document, "{\"system\": {\"findings\": [{\"id\": 1}]}}");
    runCli({"clean", "--findings", document, "--select", "/x", "--method", "trash"}, 1);
}

}  // namespace
}  // namespace klarvesta
