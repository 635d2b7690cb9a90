/*
 * Checks how project_output::detect treats an Xcode project folder. Exported apps, archives, debug
 * symbols and distribution files become caution-tier distribution-artifact findings, and
 * Intermediates.noindex folders become build-output findings. Each test starts from
 * makeXcodeProject, adds files under build/ or dist/, and detects with no package manifest, an
 * empty process listing and the live mount table. ArtifactWalk builds each relative path in a
 * fresh project. It expects either one finding with the given label or nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "discovery/ProjectOutputDetectorInternal.h"
#include "support/Fixture.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::TempDir;
using testing::writeFile;

void makeArchive(const std::string& path) {
    // An archive gets a binary Info.plist with ArchiveVersion 2 and an app executable under
    // Products/Applications, each 8192 bytes allocated.
    testing::writePlist(path + "/Info.plist",
                        plist::Value::makeDictionary({{"ArchiveVersion", plist::Value::makeInteger(2)}}),
                        plist::Format::binary);
    makeAllocatedFile(path + "/Products/Applications/App.app/App", 8192);
}

// The debug-symbols bundle gets its DWARF file, so it has bytes to report.
void makeDebugSymbols(const std::string& path) { makeAllocatedFile(path + "/Contents/Resources/DWARF/App", 8192); }

class XcodeOutput : public ::testing::Test {
protected:
    TempDir dir;
    std::string project = dir / "App";

    void SetUp() override { testing::makeXcodeProject(project); }

    project_output::BuildOutputDiscovery detect() {
        return project_output::detect(project, std::nullopt, ProcessListing::of({}), fs::MountTable::read());
    }

};

TEST_F(XcodeOutput, ExportedAppIsADistributionArtifact) {
    testing::makeExportedApp(project + "/build/Release/App.app");
    auto found = detect();
    ASSERT_EQ(found.items.size(), 1u);
    const FolderItem& item = found.items[0];
    EXPECT_EQ(item.path, project + "/build/Release/App.app");
    // There is no package.json, so the finding is named after the project folder "App".
    EXPECT_EQ(item.name, "App — Exported app: App.app");
    EXPECT_EQ(item.kind, FindingKind::distributionArtifact);
    EXPECT_EQ(item.category, CleanupCategory::distributionArtifacts);
    // Artifacts get the caution tier, not the developer tier used for build outputs, because a
    // rebuild may not reproduce them.
    EXPECT_EQ(item.safetyTier, SafetyTier::caution);
    EXPECT_FALSE(item.isSelected);
    EXPECT_EQ(item.subtitle, "Project: " + project +
                                 ". Recognized distribution artifact next to an Xcode project. Keep originals needed "
                                 "for releases and crash reports; rebuilding may not reproduce them.");
}

TEST_F(XcodeOutput, ArtifactWalk) {
    struct Case {
        std::string relative;
        void (*make)(const std::string&);
        std::optional<std::string> label;
    };
    const auto dmg = [](const std::string& p) { makeAllocatedFile(p, 8192); };
    // These paths cover archives one level too deep, case variants of extensions, folders named
    // "Release.old", "release" or "Other", hidden and empty files, and app bundles with and
    // without an Info.plist. The results show which paths the walk accepts.
    const std::vector<Case> cases = {
        {"build/Build/Products/Debug-iphoneos/App.app", &testing::makeExportedApp, "Exported app: App.app"},
        {"dist/Archives/Release/App 2024-05-02.xcarchive", &makeArchive, "Xcode archive: App 2024-05-02.xcarchive"},
        {"dist/Archives/Release/Debug/App.xcarchive", &makeArchive, std::nullopt},
        {"dist/App.XCARCHIVE", &makeArchive, std::nullopt},
        {"build/App.DSYM", &makeDebugSymbols, "Debug symbols: App.DSYM"},
        {"dist/Setup.DMG", dmg, "Distribution file: Setup.DMG"},
        {"dist/App.ipa", dmg, "Distribution file: App.ipa"},
        {"dist/Release.old/Setup.dmg", dmg, std::nullopt},
        {"dist/release/Setup.dmg", dmg, std::nullopt},
        {"dist/Other/Setup.pkg", dmg, std::nullopt},
        {"dist/.hidden.dmg", dmg, std::nullopt},
        {"dist/Empty.dmg", [](const std::string& p) { makeAllocatedFile(p, 0); }, std::nullopt},
        {"dist/Bare.app", [](const std::string& p) { makeAllocatedFile(p + "/Contents/MacOS/App", 10); }, std::nullopt},
        {"dist/Flat.app",
         [](const std::string& p) {
             // An app holding only an Info.plist, even one with an empty CFBundleExecutable, is
             // still an exported app. The bare app above with only an executable is not.
             testing::writePlist(p + "/Info.plist",
                                 plist::Value::makeDictionary({{"CFBundleExecutable", plist::Value::makeString("")}}),
                                 plist::Format::xml);
         },
         "Exported app: Flat.app"},
    };
    for (const auto& c : cases) {
        TempDir caseDir;
        const std::string app = caseDir / "App";
        testing::makeXcodeProject(app);
        c.make(app + "/" + c.relative);
        auto found = project_output::detect(app, std::nullopt, ProcessListing::of({}), fs::MountTable::read());
        if (!c.label) {
            EXPECT_TRUE(found.items.empty()) << c.relative;
            continue;
        }
        ASSERT_EQ(found.items.size(), 1u) << c.relative;
        EXPECT_EQ(found.items[0].path, app + "/" + c.relative);
        EXPECT_EQ(found.items[0].name, "App — " + *c.label);
    }
}

TEST_F(XcodeOutput, EmptyOutputIsNotReportedNorClaimed) {
    // An empty intermediates folder gives no finding and is not claimed in outputPaths either.
    testing::makeDirs(project + "/build/Intermediates.noindex/App.build");
    auto found = detect();
    EXPECT_TRUE(found.items.empty());
    EXPECT_TRUE(found.outputPaths.empty());
}

TEST_F(XcodeOutput, LinkedArtifactsAreSkipped) {
    makeAllocatedFile(dir / "elsewhere/Setup.dmg", 8192);
    testing::makeSymlink(dir / "elsewhere/Setup.dmg", project + "/dist/Setup.dmg");
    // A linked disk image and a linked folder under dist are both skipped, though each leads to an
    // 8192-byte file.
    testing::makeSymlink(dir / "elsewhere", project + "/dist/Release");
    EXPECT_TRUE(detect().items.empty());
}

TEST_F(XcodeOutput, IntermediatesNeedAValidXcodeProject) {
    makeAllocatedFile(project + "/build/Build/Intermediates.noindex/App.build/obj.o", 8192);
    makeAllocatedFile(project + "/build/Intermediates.noindex/App.build/obj.o", 8192);
    auto found = detect();
    // Both intermediates locations are reported, the one under build/Build first.
    ASSERT_EQ(found.items.size(), 2u);
    EXPECT_EQ(found.items[0].path, project + "/build/Build/Intermediates.noindex");
    EXPECT_EQ(found.items[1].path, project + "/build/Intermediates.noindex");
    EXPECT_EQ(found.items[0].name, "App — Xcode build intermediates");
    EXPECT_EQ(found.items[0].kind, FindingKind::buildOutput);

    // Removing project.pbxproj, or replacing it with a link, drops both intermediates findings, so
    // they depend on a real project file.
    std::filesystem::remove(project + "/App.xcodeproj/project.pbxproj");
    EXPECT_TRUE(detect().items.empty()) << "no project.pbxproj";
    writeFile(dir / "project.pbxproj", "{}");
    testing::makeSymlink(dir / "project.pbxproj", project + "/App.xcodeproj/project.pbxproj");
    EXPECT_TRUE(detect().items.empty()) << "linked project.pbxproj";
}

}  // namespace
}  // namespace klarvesta
