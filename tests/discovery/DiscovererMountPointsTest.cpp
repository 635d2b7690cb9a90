// The discoverers look each finding's path up in the mount table before they look at it: a
// path listed as a mount point is neither tested, measured nor made a finding, and the
// findings beside it stay. The project outputs also pass over a path below a mount point
// inside the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "discovery/AdobeCacheScannerInternal.h"
#include "discovery/AerialWallpaperScannerInternal.h"
#include "discovery/AudioPluginScannerInternal.h"
#include "discovery/PluginLeftoverScanner.h"
#include "discovery/ProjectScanner.h"
#include "support/Fixture.h"
#include "support/MountTables.h"
#include "support/PluginFixtures.h"
#include "support/ProjectFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::mountTableListing;
using testing::TempDir;
using testing::writeFile;

// Found pairs the discovered paths, sorted by found so that comparisons ignore walk order, with
// the warnings in the order they were given.
struct Found {
    std::vector<std::string> paths;  // sorted
    std::vector<std::string> warnings;
};

Found found(const std::vector<FolderItem>& items, std::vector<std::string> warnings = {}) {
    Found result{testing::pathsOf(items), std::move(warnings)};
    std::sort(result.paths.begin(), result.paths.end());
    return result;
}

// without keeps the paths in their order and removes each one equal to an entry of dropped; a
// sorted list stays sorted, so it compares directly with Found.paths.
std::vector<std::string> without(std::vector<std::string> paths, const std::vector<std::string>& dropped) {
    std::erase_if(paths, [&](const std::string& path) {
        return std::find(dropped.begin(), dropped.end(), path) != dropped.end();
    });
    return paths;
}

// Each family is first run with an empty mount table, which must give exactly its findings and no
// warning; then each finding in turn is made the only mount point, and only that one may go
// missing.
TEST(DiscovererMountPoints, AFindingListedAsAMountPointIsDroppedAndTheOthersStay) {
    TempDir dir;
    const std::string home = dir / "home";
    const std::string root = dir / "root";

    const std::string adobeCommon = home + "/Library/Application Support/Adobe/Common";
    makeAllocatedFile(adobeCommon + "/Media Cache Files/clip.cfa", 8192);
    makeAllocatedFile(adobeCommon + "/Media Cache/db.mcdb", 4096);

    const std::string videos = home + "/Library/Application Support/com.apple.wallpaper/aerials/videos";
    makeAllocatedFile(videos + "/0A1B2C3D-1111-2222-3333-444455556666.mov", 8192);
    makeAllocatedFile(videos + "/9F8E7D6C-1111-2222-3333-444455556666.mov", 4096);

    const std::string vst3 = home + "/Library/Audio/Plug-Ins/VST3";
    // The VST3 bundles get no Info.plist, only payloads of 8192 and 4096 bytes.
    testing::makeBundle(vst3 + "/Echo.vst3", std::nullopt, 8192);
    testing::makeBundle(vst3 + "/Reverb.vst3", std::nullopt, 4096);

    makeAllocatedFile(home + "/Library/Caches/com.uaudio.ua-connect/data.bin", 8192);
    makeAllocatedFile(home + "/Library/Logs/Slate Digital Virtu/data.bin", 4096);
    // None of the listed application folders holds an application, so the cache and log folders
    // above have no owner and are reported as leftovers.
    const PluginLeftoverEnvironment leftoverHome{home, root + "/Library",
                                                 {root + "/Applications", home + "/Applications"}};

    struct Family {
        const char* name;
        // discover takes the mount table as an argument so the same discoverer can be run again
        // with a different mount point each time.
        std::function<Found(const fs::MountTable&)> discover;
        std::vector<std::string> findings;
        // The warning that a mount point in place of a finding gives, before its path; none when empty.
        std::string mountedWarning;
    };
    const std::vector<Family> families = {
        {"Adobe caches",
         [&](const fs::MountTable& mounts) {
             return found(adobe_cache::scan(home, {}, ProcessListing::of({}), mounts).items);
         },
         {adobeCommon + "/Media Cache", adobeCommon + "/Media Cache Files"},
         ""},
        {"aerial videos",
         [&](const fs::MountTable& mounts) {
             // root/Customer is never created here, so only the home videos folder yields
             // findings.
             return found(aerial_wallpaper::scan(home, root + "/Customer", mounts));
         },
         {videos + "/0A1B2C3D-1111-2222-3333-444455556666.mov", videos + "/9F8E7D6C-1111-2222-3333-444455556666.mov"},
         ""},
        {"audio plug-ins",
         [&](const fs::MountTable& mounts) {
             // One non-shared VST3 location is passed directly instead of the list that locations
             // builds.
             auto result = audio_plugin::scan({{vst3, AudioPluginFormat::vst3, false}}, true, mounts);
             return found(result.items, result.warnings);
         },
         {vst3 + "/Echo.vst3", vst3 + "/Reverb.vst3"},
         // Whether a bundle left unread is an installed owner cannot be told: the leftover
         // search must not assume it absent.
         "Could not read plugin subfolder: "},
        {"plug-in leftovers",
         [&](const fs::MountTable& mounts) {
             auto result = PluginLeftoverScanner::scan({}, {}, leftoverHome, mounts);
             return found(result.items, result.warnings);
         },
         {home + "/Library/Caches/com.uaudio.ua-connect", home + "/Library/Logs/Slate Digital Virtu"},
         ""},
    };

    for (const auto& family : families) {
        SCOPED_TRACE(family.name);
        // mountTableListing({}) lists no mount points, giving the baseline against which each drop
        // is measured.
        const Found unmounted = family.discover(mountTableListing({}));
        ASSERT_EQ(unmounted.paths, family.findings);
        ASSERT_TRUE(unmounted.warnings.empty());
        for (const auto& mounted : family.findings) {
            const Found result = family.discover(mountTableListing({mounted}));
            EXPECT_EQ(result.paths, without(family.findings, {mounted})) << mounted;
            std::vector<std::string> warnings;
            // Only the audio plug-in family has a non-empty mountedWarning, so for it the expected
            // warning is that prefix followed by the mounted finding's path; the other families
            // must stay silent.
            if (!family.mountedWarning.empty()) warnings.push_back(family.mountedWarning + mounted);
            EXPECT_EQ(result.warnings, warnings) << mounted;
        }
    }
}

// apkMetadata is the output-metadata.json text of a debug APK build whose single output file is
// app-debug.apk, which is written beside it below.
std::string apkMetadata() {
    return "{\"version\": 3, \"artifactType\": {\"type\": \"APK\", \"kind\": \"Directory\"}, \"variantName\": "
           "\"debug\", \"elements\": [{\"type\": \"SINGLE\", \"outputFile\": \"app-debug.apk\"}]}";
}

TEST(DiscovererMountPoints, AProjectOutputAtOrBelowAMountPointIsDroppedAndTheOthersStay) {
    testing::FakeLsof lsof{""};
    TempDir dir;
    const std::string web = dir / "web";
    // next and vite among the dependencies make .next, dist and out candidate outputs of the web
    // project.
    testing::writePackageJson(web, "web", {"next", "vite"});
    writeFile(web + "/.next/BUILD_ID", "abc\n");
    testing::makeViteDist(web + "/dist");
    makeAllocatedFile(web + "/out/_next/page.js", 4096);
    writeFile(web + "/out/index.html", "<html></html>\n");

    const std::string android = dir / "android";
    writeFile(android + "/build.gradle", "apply plugin: 'com.android.library'\n");
    makeAllocatedFile(android + "/build/intermediates/dex/debug/classes.dex", 8192);
    writeFile(android + "/build/outputs/apk/debug/output-metadata.json", apkMetadata());
    makeAllocatedFile(android + "/build/outputs/apk/debug/app-debug.apk", 8192);

    const std::string ios = dir / "ios";
    testing::makeXcodeProject(ios);
    makeAllocatedFile(ios + "/build/Build/Intermediates.noindex/App.build/main.o", 8192);
    testing::makeExportedApp(ios + "/build/Release/App.app");
    makeAllocatedFile(ios + "/dist/Setup.dmg", 8192);

    // outputs is written in sorted order because scan returns sorted paths and the baseline is
    // compared exactly.
    const std::vector<std::string> outputs = {
        android + "/build/intermediates/dex/debug", android + "/build/outputs/apk/debug",
        ios + "/build/Build/Intermediates.noindex",  ios + "/build/Release/App.app",
        ios + "/dist/Setup.dmg",                     web + "/.next",
        web + "/dist",                               web + "/out",
    };
    auto scan = [&](const std::vector<std::string>& mountPoints) {
        const DiscoveryResult result = ProjectScanner::scanProjects({dir.path()}, mountTableListing(mountPoints));
        // Every run, with or without a mount point, must give no warning: a dropped project output
        // is left out silently, unlike the unread plug-in subfolder.
        EXPECT_TRUE(result.warnings.empty());
        return found(result.items).paths;
    };
    ASSERT_EQ(scan({}), outputs);

    struct Case {
        std::string mountPoint;
        std::vector<std::string> dropped;
    };
    std::vector<Case> cases;
    // Each output made its own mount point drops just that output.
    for (const auto& output : outputs) cases.push_back({output, {output}});
    // Mount points above the outputs but inside a project drop every output below them:
    // android/build takes both Android outputs, ios/build the intermediates and App.app, and
    // ios/dist only Setup.dmg.
    cases.push_back({android + "/build", {outputs[0], outputs[1]}});
    cases.push_back({ios + "/build", {outputs[2], outputs[3]}});
    cases.push_back({ios + "/dist", {outputs[4]}});
    for (const auto& [mountPoint, dropped] : cases)
        EXPECT_EQ(scan({mountPoint}), without(outputs, dropped)) << mountPoint;
}

}  // namespace
}  // namespace klarvesta
