/*
 * Checks how the project build-output detector treats Android modules: which modules count as
 * Android, which debug-only folders are reported, and how output-metadata.json files and their
 * entries are validated. Each test writes a Gradle module named app into a temporary directory and
 * calls project_output::detect, or the isAndroidModule and isDebugAPKElement helpers directly.
 * Release outputs, malformed metadata and entries that do not name a plain, existing APK give no
 * finding.
 */
#include <gtest/gtest.h>

#include "discovery/ProjectOutputDetectorInternal.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::TempDir;
using testing::writeFile;

// Builds a version 3 metadata document with one SINGLE element per output file, joined by ", ";
// for {"a.apk"} the elements array holds one object with outputFile a.apk, and an empty list gives
// [].
std::string metadata(const std::string& variant, const std::string& type, const std::vector<std::string>& outputFiles) {
    std::string elements;
    for (const auto& file : outputFiles)
        elements += std::string(elements.empty() ? "" : ", ") + "{\"type\": \"SINGLE\", \"outputFile\": \"" + file + "\"}";
    return "{\"version\": 3, \"artifactType\": {\"type\": \"" + type + "\", \"kind\": \"Directory\"}, "
           "\"applicationId\": \"com.example.app\", \"variantName\": \"" + variant + "\", \"elements\": [" + elements + "]}";
}

class AndroidOutput : public ::testing::Test {
protected:
    TempDir dir;
    // The module folder is named app, which is why finding names start with "app —".
    std::string module = dir / "app";

    // Every test starts from an application module; a test that needs another kind overwrites this
    // build.gradle.
    void SetUp() override { writeFile(module + "/build.gradle", "plugins { id 'com.android.application' }\n"); }

    project_output::BuildOutputDiscovery detect() {
        // Detection runs with an empty process listing and the current mount table.
        return project_output::detect(module, std::nullopt, ProcessListing::of({}), fs::MountTable::read());
    }

    // A metadata file at `folder` (relative to the module) with its APKs.
    void writeApkOutput(const std::string& folder, const std::string& variant, const std::vector<std::string>& apks) {
        writeFile(module + "/" + folder + "/output-metadata.json", metadata(variant, "APK", apks));
        // Each listed APK is created beside its metadata file as an 8192-byte file.
        for (const auto& apk : apks) makeAllocatedFile(module + "/" + folder + "/" + apk, 8192);
    }

};

// In a library module only the debug dex intermediates are reported; the release folder next to
// them is left out.
TEST_F(AndroidOutput, LibraryModuleReportsDebugIntermediates) {
    writeFile(module + "/build.gradle", "apply plugin: 'com.android.library'\n");
    makeAllocatedFile(module + "/build/intermediates/dex/debug/classes.dex", 8192);
    makeAllocatedFile(module + "/build/intermediates/dex/release/classes.dex", 8192);
    auto found = detect();
    ASSERT_EQ(found.items.size(), 1u);
    const FolderItem& item = found.items[0];
    EXPECT_EQ(item.path, module + "/build/intermediates/dex/debug");
    EXPECT_EQ(item.name, "app — Android debug intermediates");
    EXPECT_EQ(item.kind, FindingKind::androidDebugOutput);
    EXPECT_EQ(item.category, CleanupCategory::projectBuildOutputs);
    EXPECT_EQ(item.subtitle, "Project: " + module +
                                 ". Android module and standard debug-only build location detected. Rebuild before "
                                 "running, installing, or deploying this output.");
}

TEST_F(AndroidOutput, ModuleRecognition) {
    struct Case {
        const char* description;
        std::optional<std::string> gradle;
        std::optional<std::string> manifest;
        bool isModule;
    };
    // A Gradle file is required; given one, a marker in either the Gradle file or a manifest with
    // a package attribute is enough, and a version catalog alias counts as a marker.
    const std::vector<Case> cases = {
        {"manifest without a Gradle file", std::nullopt, "<manifest package=\"a\"/>", false},
        {"Gradle file without a marker, manifest with one", "apply plugin: 'java'", "<manifest package=\"a\"/>", true},
        {"Gradle file without any marker", "apply plugin: 'java'", "<application/>", false},
        {"version catalog alias", "plugins { alias(libs.plugins.android.application) }", std::nullopt, true},
    };
    for (const auto& c : cases) {
        TempDir caseDir;
        if (c.gradle) writeFile(caseDir / "build.gradle.kts", *c.gradle);
        if (c.manifest) writeFile(caseDir / "src/main/AndroidManifest.xml", *c.manifest);
        EXPECT_EQ(project_output::isAndroidModule(caseDir.path()), c.isModule) << c.description;
    }
}

TEST_F(AndroidOutput, DebugApkOutputFolderIsReportedWithItsVariant) {
    // Only the freeDebug folder is reported: the release variant is excluded, and so is
    // debugRelease, even though "debug" appears in it.
    writeApkOutput("build/outputs/apk/free/debug", "freeDebug", {"app-free-debug.apk"});
    writeApkOutput("build/outputs/apk/release", "release", {"app-release.apk"});
    writeApkOutput("build/outputs/apk/debugRelease", "debugRelease", {"app.apk"});
    auto found = detect();
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0].path, module + "/build/outputs/apk/free/debug");
    EXPECT_EQ(found.items[0].name, "app — Android freeDebug APK output");
    EXPECT_EQ(found.items[0].kind, FindingKind::androidDebugOutput);
    EXPECT_TRUE(found.items[0].subtitle.find(
                    "Android module and debug APK output metadata detected. Release variants are excluded.") !=
                std::string::npos);
}

TEST_F(AndroidOutput, EveryApkEntryMustNameAnExistingApk) {
    writeApkOutput("build/outputs/apk/debug", "debug", {"app-debug.apk"});
    // One entry naming an APK that does not exist rejects the whole folder, even though the other
    // APK is there.
    writeFile(module + "/build/outputs/apk/debug/output-metadata.json",
              metadata("debug", "APK", {"app-debug.apk", "missing-debug.apk"}));
    EXPECT_TRUE(detect().items.empty());

    const std::string metadataPath = module + "/build/outputs/apk/debug/output-metadata.json";
    makeAllocatedFile(module + "/build/outputs/apk/debug/sub/app-debug.apk", 10);
    makeAllocatedFile(module + "/build/outputs/apk/debug/app-debug.APK", 10);
    testing::makeSymlink(module + "/build/outputs/apk/debug/app-debug.apk", module + "/build/outputs/apk/debug/link.apk");
    // Entries are rejected for a path into a subfolder, an extension in other letter case, a
    // symlink to a real APK, a non-string outputFile and a missing outputFile; only the plain name
    // of a regular file beside the metadata passes.
    for (const std::string entry : {"{\"outputFile\": \"sub/app-debug.apk\"}", "{\"outputFile\": \"app-debug.APK\"}",
                                    "{\"outputFile\": \"link.apk\"}", "{\"outputFile\": 7}", "{}"})
        EXPECT_FALSE(project_output::isDebugAPKElement(*json::parse(entry), metadataPath)) << entry;
    EXPECT_TRUE(project_output::isDebugAPKElement(*json::parse("{\"outputFile\": \"app-debug.apk\"}"), metadataPath));
}

TEST_F(AndroidOutput, MetadataShapeIsChecked) {
    writeApkOutput("build/outputs/apk/a", "debug", {"a.apk"});
    // Folder a fails because its artifact type is AAB rather than APK, and folder b because its
    // elements array is empty.
    writeFile(module + "/build/outputs/apk/a/output-metadata.json", metadata("debug", "AAB", {"a.apk"}));
    writeApkOutput("build/outputs/apk/b", "debug", {});
    EXPECT_TRUE(detect().items.empty());
}

TEST_F(AndroidOutput, MetadataFiveLevelsDownIsNotReached) {
    // The metadata file itself counts as one level.
    writeApkOutput("build/outputs/apk/a/b/debug", "debug", {"four.apk"});
    // Below build/outputs/apk the first metadata file sits four levels down (a, b, debug, the
    // file) and is found; this one is five levels down and is not.
    writeApkOutput("build/outputs/apk/1/2/3/debug", "debug", {"five.apk"});
    auto found = detect();
    EXPECT_EQ(testing::pathsOf(found.items), std::vector<std::string>{module + "/build/outputs/apk/a/b/debug"});
}

}  // namespace
}  // namespace klarvesta
