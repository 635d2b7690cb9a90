/*
 * Runs project_output::detect on web projects laid out in temporary folders and checks which
 * folders become findings, with what text, and which warnings appear. The projects are Vite dist
 * folders, Next.js builds and static exports, and React builds. Most tests write a package.json
 * through the WebOutput fixture, create output files, and detect with an empty process listing and
 * the live mount table. One test passes a failed listing and then a busy one to check the
 * running-tool note and the restriction. The last two tests call the lower-level readers directly:
 * customOutputDirectory for config literals, and readJSONDictionary and readSmallTextFile for
 * small files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "discovery/ProjectOutputDetectorInternal.h"
#include "discovery/RunningToolMonitorInternal.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::TempDir;
using testing::writeFile;

// This is the expected warning when a Next.js config names distDir in a form the detector will not
// resolve. The leading "site" is the package name that the fixture writes.
const std::string kNextWarning =
    "site: custom Next.js distDir could not be read as a single literal. Only recognized generated outputs will be shown.";
// This note is appended to an output's subtitle when the process check could not run. The leading
// space joins it to the subtitle's last sentence.
const std::string kRunningNote = " Running tools could not be checked; close all tools using this project first.";

// A project folder "site" with a package.json naming the given dependencies.
class WebOutput : public ::testing::Test {
protected:
    TempDir dir;
    // The project folder is named "site", the same as the package name the fixture writes, so
    // findings read "site — ..." either way.
    std::string project = dir / "site";

    // Each call rewrites package.json before detecting. A test can therefore call it several times
    // with other dependencies or listings against the same output files.
    project_output::BuildOutputDiscovery detect(const std::vector<std::string>& dependencies,
                                                const ProcessListing& running = ProcessListing::of({})) {
        testing::writePackageJson(project, "site", dependencies);
        return project_output::detect(project, project_output::readJSONDictionary(project + "/package.json"),
                                      running, fs::MountTable::read());
    }

};

TEST_F(WebOutput, ViteFindingCarriesEveryFieldOfAnOutput) {
    testing::makeViteDist(project + "/dist");
    auto found = detect({"vite"});
    ASSERT_EQ(found.items.size(), 1u);
    const FolderItem& item = found.items[0];
    EXPECT_EQ(item.name, "site — Vite build output");
    EXPECT_EQ(item.path, project + "/dist");
    EXPECT_EQ(item.subtitle, "Project: " + project +
                                 ". Vite dependency and generated bundle assets detected. Rebuild before running, "
                                 "installing, or deploying this output.");
    EXPECT_EQ(item.category, CleanupCategory::projectBuildOutputs);
    EXPECT_EQ(item.safetyTier, SafetyTier::developer);
    EXPECT_EQ(item.kind, FindingKind::buildOutput);
    EXPECT_EQ(item.projectPath, std::optional<std::string>(project));
    // The size equals the allocated bytes of the bundle plus index.html, not the lengths of those
    // files.
    EXPECT_EQ(item.size, testing::allocatedBytes(project + "/dist/assets/index-AbCdEf12.js") +
                             testing::allocatedBytes(project + "/dist/index.html"));
    EXPECT_TRUE(item.snapshot.has_value());
    EXPECT_FALSE(item.isSelected);
    EXPECT_FALSE(item.removalRestriction.has_value());
    // outputPaths names the same folder as the finding, so the folder is also claimed as an
    // output.
    EXPECT_EQ(found.outputPaths, std::set<std::string>{project + "/dist"});
    EXPECT_TRUE(found.warnings.empty());
}

TEST_F(WebOutput, FailedToolCheckAddsTheRunningNoteAndARunningToolAddsTheRestriction) {
    testing::makeViteDist(project + "/dist");
    // A failed process check does not restrict removal. It only appends the running note to the
    // subtitle.
    auto unchecked = detect({"vite"}, ProcessListing::unavailable());
    ASSERT_EQ(unchecked.items.size(), 1u);
    EXPECT_TRUE(unchecked.items[0].subtitle.ends_with("deploying this output." + kRunningNote));
    EXPECT_FALSE(unchecked.items[0].removalRestriction.has_value());

    // A process inside project/src is enough to restrict the project's output. Because that check
    // succeeded, the note is absent.
    auto busy = detect({"vite"}, ProcessListing::of({project + "/src"}));
    ASSERT_EQ(busy.items.size(), 1u);
    EXPECT_EQ(busy.items[0].removalRestriction, std::optional<std::string>(running_tools::kRestriction));
    EXPECT_FALSE(busy.items[0].subtitle.ends_with(kRunningNote));
}

// Each case builds its own dist folder in a fresh temporary folder, so no case sees files left by
// another.
TEST_F(WebOutput, ViteEvidence) {
    struct Case {
        const char* description;
        void (*build)(const std::string& dist);
        bool found;
    };
    const std::vector<Case> cases = {
        {"empty manifest object, module script and hashed asset",
         [](const std::string& d) {
             testing::makeViteDist(d);
             // An empty manifest object does not hide the other Vite evidence, so the folder is
             // still found.
             writeFile(d + "/.vite/manifest.json", "{}");
         },
         true},
        {"manifest with a key is enough",
         [](const std::string& d) {
             // There is no index.html or assets folder here. A manifest with at least one key
             // carries the finding alone.
             makeAllocatedFile(d + "/app.js", 4096);
             writeFile(d + "/.vite/manifest.json", "{\"index.html\": {\"file\": \"app.js\"}}");
         },
         true},
        {"hash shorter than eight characters", [](const std::string& d) { testing::makeViteDist(d, "index-abc.js"); },
         false},
        {"asset not named in index.html",
         [](const std::string& d) {
             testing::makeViteDist(d);
             makeAllocatedFile(d + "/assets/other-AbCdEf12345.js", 10);
             // index.html is rewritten to load /main.js, so the hashed asset is no longer named by
             // any module script.
             writeFile(d + "/index.html", "<script type='module' src='/main.js'></script>");
         },
         false},
        {"no module script",
         [](const std::string& d) {
             testing::makeViteDist(d);
             // This script tag has no type="module", so the hashed asset is loaded but gives no
             // evidence.
             writeFile(d + "/index.html", "<script src=\"/assets/index-AbCdEf12.js\"></script>");
         },
         false},
        {"single-quoted module script",
         [](const std::string& d) {
             testing::makeViteDist(d);
             writeFile(d + "/index.html", "<script type='module' src='/assets/index-AbCdEf12.js'></script>");
         },
         true},
        {"assets folder reached through a link",
         [](const std::string& d) {
             testing::makeViteDist(d);
             // Only the assets folder becomes a link here and it is still accepted. Contrast the
             // linked dist folder, which gives nothing.
             std::filesystem::rename(d + "/assets", d + "-assets");
             testing::makeSymlink(d + "-assets", d + "/assets");
         },
         true},
        {"asset name ending in a line feed (\"$\" matches before it)",
         [](const std::string& d) { testing::makeViteDist(d, "index-AbCdEf12.js\n"); }, true},
    };
    for (const auto& c : cases) {
        TempDir caseDir;
        const std::string site = caseDir / "site";
        // The package name is empty and only the finding count is checked, so naming plays no part
        // in these cases.
        testing::writePackageJson(site, "", {"vite"});
        c.build(site + "/dist");
        auto found = project_output::detect(site, project_output::readJSONDictionary(site + "/package.json"),
                                            ProcessListing::of({}), fs::MountTable::read());
        // The case description is printed on failure to identify which layout broke.
        EXPECT_EQ(found.items.size(), c.found ? 1u : 0u) << c.description;
    }
}

TEST_F(WebOutput, LinkedDistAndDependencyUnderAnotherKeyGiveNothing) {
    testing::makeViteDist(dir / "elsewhere");
    // The dist folder itself is a link to a real Vite build elsewhere, and that gives no finding.
    testing::makeSymlink(dir / "elsewhere", project + "/dist");
    EXPECT_TRUE(detect({"vite"}).items.empty());

    TempDir other;
    testing::makeViteDist(other / "site/dist");
    // Listing vite only under peerDependencies is not enough to recognize the build.
    writeFile(other / "site/package.json", "{\"peerDependencies\": {\"vite\": \"*\"}}");
    auto found = project_output::detect(
        other / "site", project_output::readJSONDictionary(other / "site/package.json"), ProcessListing::of({}), fs::MountTable::read());
    EXPECT_TRUE(found.items.empty());
    // Without a parsed manifest at all, the same Vite build gives nothing.
    EXPECT_TRUE(project_output::detect(other / "site", std::nullopt, ProcessListing::of({}), fs::MountTable::read()).items.empty());
}

TEST_F(WebOutput, FindingsAreNamedAfterTheFolderWithoutATextName) {
    testing::makeViteDist(project + "/dist");
    // The package name is a number, not a string, so the finding falls back to the folder name
    // "site".
    writeFile(project + "/package.json", "{\"name\": 42, \"dependencies\": {\"vite\": \"5\"}}");
    auto found = project_output::detect(project, project_output::readJSONDictionary(project + "/package.json"),
                                        ProcessListing::of({}), fs::MountTable::read());
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0].name, "site — Vite build output");
}

TEST_F(WebOutput, NextCustomDistDirAndDefaultFolder) {
    writeFile(project + "/next.config.js", "module.exports = { distDir: 'build' }\n");
    writeFile(project + "/build/BUILD_ID", "abc\n");
    // The default .next folder here has a routes-manifest.json but no BUILD_ID and is still
    // reported. The custom distDir 'build' is found through its BUILD_ID, and both results come
    // out, with no warning.
    writeFile(project + "/.next/routes-manifest.json", "{}");
    auto found = detect({"next", "react"});
    EXPECT_EQ(testing::pathsOf(found.items), (std::vector<std::string>{project + "/.next", project + "/build"}));
    for (const auto& item : found.items) EXPECT_EQ(item.name, "site — Next.js build output");
    EXPECT_TRUE(found.warnings.empty());
}

TEST_F(WebOutput, NextBuildIdMustHoldText) {
    // The empty and whitespace-only BUILD_ID files both fail. The cache blob gives .next real
    // allocated bytes, so size is not what rejects them.
    for (const std::string buildId : {"", "  \n\t\n"}) {
        TempDir caseDir;
        testing::writePackageJson(caseDir / "site", "", {"next"});
        writeFile(caseDir / "site/.next/BUILD_ID", buildId);
        makeAllocatedFile(caseDir / "site/.next/cache/blob", 4096);
        auto found = project_output::detect(
            caseDir / "site", project_output::readJSONDictionary(caseDir / "site/package.json"),
            ProcessListing::of({}), fs::MountTable::read());
        EXPECT_TRUE(found.items.empty()) << "BUILD_ID '" << buildId << "'";
    }
}

// Each config holds a distDir that is conditional, escapes the project, is absolute, is ".", sits
// under a quoted key, or comes from an environment variable.
TEST_F(WebOutput, UnreadableDistDirLiteralsWarnOncePerFile) {
    struct Case {
        const char* file;
        std::string config;
    };
    const std::vector<Case> cases = {
        {"next.config.mjs", "export default isDev ? { distDir: 'a' } : { distDir: 'b' }"},
        {"next.config.js", "module.exports = { distDir: '../shared' }"},
        {"next.config.js", "module.exports = { distDir: '/tmp/out' }"},
        {"next.config.js", "module.exports = { distDir: '.' }"},
        {"next.config.ts", "export default { \"distDir\": \"build\" }"},
        {"next.config.js", "module.exports = { distDir: process.env.DIR }"},
    };
    for (const auto& c : cases) {
        TempDir caseDir;
        const std::string site = caseDir / "site";
        testing::writePackageJson(site, "site", {"next"});
        writeFile(site + "/" + c.file, c.config);
        writeFile(site + "/build/BUILD_ID", "abc");
        // Both build/ and a/ carry a BUILD_ID, yet nothing is reported: an unresolved literal is
        // never guessed at.
        writeFile(site + "/a/BUILD_ID", "abc");
        auto found = project_output::detect(site, project_output::readJSONDictionary(site + "/package.json"),
                                            ProcessListing::of({}), fs::MountTable::read());
        EXPECT_TRUE(found.items.empty()) << c.config;
        // Exactly one warning is given per unreadable config file.
        EXPECT_EQ(found.warnings, std::vector<std::string>{kNextWarning}) << c.config;
    }
}

TEST_F(WebOutput, OutputBehindALinkIsNotReported) {
    writeFile(dir / "elsewhere/out/BUILD_ID", "abc");
    testing::makeSymlink(dir / "elsewhere", project + "/linked");
    // The literal is readable but leads through a linked folder, so there is no finding. Because
    // the literal was read, there is no warning either.
    writeFile(project + "/next.config.js", "module.exports = { distDir: 'linked/out' }");
    auto found = detect({"next"});
    EXPECT_TRUE(found.items.empty());
    EXPECT_TRUE(found.warnings.empty());
}

TEST_F(WebOutput, ProjectFolderItselfIsNeverAnOutput) {
    writeFile(project + "/BUILD_ID", "abc");
    // './' is a readable literal but resolves to the project folder itself, which is refused as an
    // output without a warning.
    writeFile(project + "/next.config.js", "module.exports = { distDir: './' }");
    auto found = detect({"next"});
    EXPECT_TRUE(found.items.empty());
    EXPECT_TRUE(found.warnings.empty()) << "the literal itself is readable";
}

TEST_F(WebOutput, ConfigurationFileSizeLimit) {
    const std::string literal = "const c = { distDir: 'build' };\n";
    // padded(n) is the literal followed by spaces to exactly n bytes, so only the file size
    // differs between the two writes.
    const auto padded = [&](std::size_t size) { return literal + std::string(size - literal.size(), ' '); };
    writeFile(project + "/build/BUILD_ID", "abc");

    writeFile(project + "/next.config.js", padded(2'000'000));
    // At 2,000,000 bytes the config is not read, so the custom 'build' folder stays unknown.
    EXPECT_TRUE(detect({"next"}).items.empty()) << "a file of exactly 2,000,000 bytes is not read";

    writeFile(project + "/next.config.js", padded(1'999'999));
    // One byte less is read, and build/ is found through its BUILD_ID.
    EXPECT_EQ(testing::pathsOf(detect({"next"}).items), std::vector<std::string>{project + "/build"});
}

TEST_F(WebOutput, NextStaticExport) {
    writeFile(project + "/out/index.html", "<html></html>");
    // A static export is recognized from index.html plus an _next/static asset inside "out".
    makeAllocatedFile(project + "/out/_next/static/chunk.js", 4096);
    auto found = detect({"next"});
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0].path, project + "/out");
    EXPECT_EQ(found.items[0].name, "site — Next.js static export");
    EXPECT_TRUE(found.items[0].subtitle.find("Next.js dependency, exported HTML, and _next assets detected.") !=
                std::string::npos);
}

TEST_F(WebOutput, ReactNeedsAnAssetManifestWithFiles) {
    writeFile(project + "/build/index.html", "<html></html>");
    makeAllocatedFile(project + "/build/static/js/main.js", 4096);
    writeFile(project + "/build/asset-manifest.json", "{\"files\": [\"main.js\"]}");
    // The manifest's "files" must be a JSON object. A list is rejected even though the build looks
    // complete otherwise.
    EXPECT_TRUE(detect({"react-scripts"}).items.empty()) << "files as a list";

    writeFile(project + "/build/asset-manifest.json", "{\"files\": {\"main.js\": \"/static/js/main.js\"}}");
    auto found = detect({"react-scripts"});
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0].name, "site — React build output");
    EXPECT_EQ(found.items[0].path, project + "/build");
}

// customOutputDirectory returns a value only when the key appears once, as a whole word. The value
// must be in matching single or double quotes and be non-empty and relative, with no ".." segment
// and not ".". The results show that spaces, hyphens, underscores and dots are allowed, while
// backticks and non-ASCII letters are not. A repeated key gives nothing even when both values
// agree.
TEST(ConfigurationLiteral, ReadsOneSafeLiteral) {
    struct Case {
        std::string text;
        std::optional<std::string> value;
    };
    const std::vector<Case> cases = {
        {"distDir: 'build/web'", "build/web"},
        {"{distDir:\"./out\"}", "./out"},
        {"distDir  :  'with space-and_dash.1'", "with space-and_dash.1"},
        {"distDir: 'mismatched\"", std::nullopt},
        {"distDir: ''", std::nullopt},
        {"distDir: 'a/../b'", std::nullopt},
        {"distDir: 'a/..'", std::nullopt},
        {"distDir: '..'", std::nullopt},
        {"distDir: '.'", std::nullopt},
        {"distDir: '/abs'", std::nullopt},
        {"mydistDir: 'x'", std::nullopt},
        {"distDir: 'a', distDir: 'a'", std::nullopt},
        {"distDir: `tpl`", std::nullopt},
        {"distDir: 'ünïcode'", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(project_output::customOutputDirectory("distDir", c.text), c.value) << c.text;
    // The same reader finds "outDir" nested inside another object, which is how the Vite config is
    // written.
    EXPECT_EQ(project_output::customOutputDirectory("outDir", "build: { outDir: \"public/app\" }"),
              std::optional<std::string>("public/app"));
}

// readJSONDictionary accepts only a regular file, not a link, folder or missing path, whose top
// level is a JSON object. readSmallTextFile refuses text that is not valid UTF-8, such as the
// Latin-1 byte in "caf\xe9", but returns a JSON array unchanged as text.
TEST(SmallFileReaders, AcceptOnlySmallUnlinkedUtf8Files) {
    TempDir dir;
    writeFile(dir / "ok.json", "{\"a\": 1}");
    writeFile(dir / "list.json", "[1, 2]");
    writeFile(dir / "latin1.txt", "caf\xe9");
    testing::makeSymlink(dir / "ok.json", dir / "link.json");
    testing::makeDirs(dir / "folder.json");
    EXPECT_TRUE(project_output::readJSONDictionary(dir / "ok.json").has_value());
    EXPECT_FALSE(project_output::readJSONDictionary(dir / "list.json").has_value());
    EXPECT_FALSE(project_output::readJSONDictionary(dir / "link.json").has_value());
    EXPECT_FALSE(project_output::readJSONDictionary(dir / "folder.json").has_value());
    EXPECT_FALSE(project_output::readJSONDictionary(dir / "missing.json").has_value());
    EXPECT_FALSE(project_output::readSmallTextFile(dir / "latin1.txt").has_value());
    EXPECT_EQ(project_output::readSmallTextFile(dir / "list.json"), std::optional<std::string>("[1, 2]"));
}

}  // namespace
}  // namespace klarvesta
