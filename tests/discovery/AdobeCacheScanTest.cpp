/*
 * Tests adobe_cache::scan. It gathers cache folders for a home folder from two fixed folders under
 * Common, from disk cache folders found beneath known roots in Library/Caches/Adobe, and from
 * locations the user registered. It measures each folder in allocated bytes, validates its
 * contents and attaches a removal restriction. Linked folders, missing registered folders and
 * roots that cannot be inspected become warnings instead of findings. Findings come out largest
 * first, then by path, and a validation refusal takes precedence over the running-applications
 * restriction. The fixture uses a temporary home and the live mount table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "discovery/AdobeCacheScanner.h"
#include "discovery/AdobeCacheScannerInternal.h"
#include "platform/Locations.h"
#include "support/Fixture.h"

namespace klarvesta {
namespace {

using namespace testing;
using Names = std::vector<std::string>;

// Built-in and custom findings share this tail. Only the opening phrase differs, and it tells
// whether the user chose the folder.
const std::string kSubtitleEnd =
    ". Adobe media caches can be shared by Premiere, After Effects, and Media Encoder. Removal causes media caches "
    "or rendered frames to rebuild; the next project open or preview can take longer.";
const std::string kBuiltInSubtitle = "Recognized cache location" + kSubtitleEnd;
const std::string kCustomSubtitle = "Recognized cache location selected by you" + kSubtitleEnd;
const std::string kForeign =
    "This folder contains files outside the supported cache formats. Project files, source media, exports, and "
    "other data will not be removed as a cache folder. Review it in Finder or use Adobe's built-in cleanup.";
const std::string kUnchecked =
    "Running Adobe apps could not be checked. This folder is available for review; use Adobe's built-in cleanup "
    "or rescan when the check is available.";

class AdobeCacheScanTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string home = dir / "home";
    std::string common = home + "/Library/Application Support/Adobe/Common";
    std::string mediaFiles = common + "/Media Cache Files";
    std::string mediaDatabase = common + "/Media Cache";
    std::string caches = home + "/Library/Caches/Adobe";

    // The defaults are no custom locations and an available, empty listing, so no
    // running-application restriction applies.
    DiscoveryResult scan(const std::vector<AdobeCacheLocation>& custom = {},
                         const ProcessListing& running = ProcessListing::of({})) const {
        return adobe_cache::scan(home, custom, running, fs::MountTable::read());
    }
};

std::vector<std::string> pathsOf(const DiscoveryResult& result) {
    std::vector<std::string> out;
    for (const auto& item : result.items) out.push_back(item.path);
    return out;
}

TEST_F(AdobeCacheScanTest, BuiltInPremiereFoldersBecomeFindings) {
    makeAllocatedFile(mediaFiles + "/clip.cfa", 8192);
    makeAllocatedFile(mediaFiles + "/clip.pek", 8192);
    // Worked order: the media folder holds 8192 + 8192 bytes and the database folder 4096, so
    // media comes first by size.
    makeAllocatedFile(mediaDatabase + "/db.mcdb", 4096);

    DiscoveryResult result = scan({}, ProcessListing::of({"Premiere Pro"}));
    EXPECT_TRUE(result.warnings.empty());
    ASSERT_EQ(result.items.size(), 2u);
    const FolderItem& media = result.items[0];
    EXPECT_EQ(media.name, "Premiere Media Cache Files");
    EXPECT_EQ(media.path, mediaFiles);
    // The size is the sum of the allocated bytes of the files, measured the same way the test
    // measures them.
    EXPECT_EQ(media.size, allocatedBytes(mediaFiles + "/clip.cfa") + allocatedBytes(mediaFiles + "/clip.pek"));
    EXPECT_EQ(media.snapshot, FileSnapshot::capture(mediaFiles));
    EXPECT_EQ(media.category, CleanupCategory::adobeCaches);
    EXPECT_EQ(media.safetyTier, SafetyTier::caution);
    EXPECT_EQ(media.kind, FindingKind::adobeCache);
    EXPECT_EQ(media.adobeCacheType, AdobeCacheType::premiereMedia);
    EXPECT_EQ(media.subtitle, kBuiltInSubtitle);
    EXPECT_TRUE(media.recreateFolderAfterDelete);
    EXPECT_FALSE(media.isSelected);
    EXPECT_FALSE(media.requiresSudo);
    EXPECT_EQ(media.removalRestriction,
              "Close Premiere Pro and rescan before removing shared media or disk caches.");
    // The optional fields that belong to other finding kinds stay empty.
    EXPECT_FALSE(media.aerialAssetID || media.aerialSelectionStorePath || media.projectPath || media.cliCommand);

    const FolderItem& database = result.items[1];
    EXPECT_EQ(database.name, "Adobe Media Cache Database");
    EXPECT_EQ(database.adobeCacheType, AdobeCacheType::premiereDatabase);

    // No running application: no restriction. A failed check: the unchecked text.
    EXPECT_EQ(scan({}, ProcessListing::of({})).items[0].removalRestriction, std::nullopt);
    EXPECT_EQ(scan({}, ProcessListing::unavailable()).items[0].removalRestriction, kUnchecked);
}

TEST_F(AdobeCacheScanTest, FailingProcessListingRestrictsEveryValidFinding) {
    makeAllocatedFile(mediaFiles + "/clip.cfa", 8192);
    // A .txt file makes the database folder fail validation.
    makeAllocatedFile(mediaDatabase + "/notes.txt", 4096);
    std::string failingTool = dir / "ps";
    writeFile(failingTool, "#!/bin/sh\nexit 1\n");
    setMode(failingTool, 0755);

    // The failing tool gives an unavailable listing. The valid folder gets the unchecked text,
    // while the invalid one keeps its validation refusal, which takes precedence.
    DiscoveryResult result = scan({}, AdobeCacheScanner::runningApplications(failingTool));
    ASSERT_EQ(result.items.size(), 2u);
    EXPECT_EQ(result.items[0].removalRestriction, kUnchecked);
    // A folder that fails validation keeps its validation text.
    EXPECT_EQ(result.items[1].removalRestriction, kForeign);
}

TEST_F(AdobeCacheScanTest, AfterEffectsDiskCachesAreFoundAtDepthsOneToThree) {
    // These sit at depths 1, 3 and 2 below the roots. Folder names are matched without regard to
    // case, and a suffix such as " - Mac" still matches.
    const std::vector<std::string> found{
        caches + "/After Effects/Disk Cache - Mac",
        caches + "/After Effects (Beta)/a/b/disk cache",
        caches + "/AfterEffects/25.0/DISK CACHE",
    };
    for (const auto& folder : found) makeAllocatedFile(folder + "/00/f.aecache", 4096);
    // The search does not descend into a folder it already found, so this nested folder is not a
    // separate finding.
    makeAllocatedFile(caches + "/After Effects/Disk Cache - Mac/Disk Cache 2/f.aecache", 4096);  // inside one found
    makeAllocatedFile(caches + "/AfterEffects/a/b/c/Disk Cache/f.aecache", 4096);               // depth 4
    makeAllocatedFile(caches + "/AfterEffects/.hidden/Disk Cache/f.aecache", 4096);             // hidden
    makeAllocatedFile(caches + "/AfterEffects/Disk Cache.txt", 4096);                          // not a folder
    makeAllocatedFile(caches + "/After Effects Other/Disk Cache/f.aecache", 4096);             // not a root

    DiscoveryResult result = scan();
    EXPECT_TRUE(result.warnings.empty());
    auto foundPaths = pathsOf(result);
    // Both lists are sorted because the first folder also holds the nested file and is larger, so
    // the scan order is not path order.
    std::sort(foundPaths.begin(), foundPaths.end());
    auto expected = found;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(foundPaths, expected);
    for (const auto& item : result.items) {
        EXPECT_EQ(item.name, "After Effects Disk Cache");
        EXPECT_EQ(item.adobeCacheType, AdobeCacheType::afterEffectsDisk);
    }
}

TEST_F(AdobeCacheScanTest, LinkedRootsAndCandidates) {
    makeAllocatedFile(dir / "elsewhere/Disk Cache/f.aecache", 4096);
    makeDirs(caches);
    makeSymlink(dir / "elsewhere", caches + "/After Effects");  // a linked root: silently passed over
    makeAllocatedFile(dir / "real-media/a.cfa", 4096);
    makeDirs(common);
    makeSymlink(dir / "real-media", mediaFiles);  // a linked built-in folder: warned about

    DiscoveryResult result = scan();
    // Neither link target is scanned, even though both hold cache files.
    EXPECT_TRUE(result.items.empty());
    EXPECT_EQ(result.warnings, Names{"Linked Adobe cache folders are not scanned: " + mediaFiles});
}

TEST_F(AdobeCacheScanTest, CustomLocations) {
    std::string custom = dir / "Volumes/Media/Cache";
    makeAllocatedFile(custom + "/a.mcdb", 4096);
    makeAllocatedFile(dir / "real/a.cfa", 4096);
    makeSymlink(dir / "real", dir / "linked");
    makeDirs(dir / "empty");
    makeAllocatedFile(dir / "zero/a.cfa", 0);

    // custom + "/./" normalises to custom, and the first registration of a folder wins, so the
    // finding takes premiereDatabase. Folders that measure zero bytes are dropped without a
    // warning.
    DiscoveryResult result = scan({
        {custom + "/./", AdobeCacheType::premiereDatabase},
        {custom, AdobeCacheType::premiereMedia},  // same folder again: skipped
        {dir / "gone", AdobeCacheType::premiereMedia},
        {dir / "linked", AdobeCacheType::premiereMedia},
        {dir / "empty", AdobeCacheType::premiereMedia},  // measures 0
        {dir / "zero", AdobeCacheType::premiereMedia},   // measures 0
    });
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].path, custom);
    EXPECT_EQ(result.items[0].adobeCacheType, AdobeCacheType::premiereDatabase);
    EXPECT_EQ(result.items[0].subtitle, kCustomSubtitle);
    EXPECT_EQ(result.items[0].removalRestriction, std::nullopt);
    // Warnings appear in registration order, and only the missing and linked folders produce them.
    EXPECT_EQ(result.warnings, (Names{"Custom Adobe cache folder unavailable: " + dir / "gone",
                                      "Linked Adobe cache folders are not scanned: " + dir / "linked"}));
}

TEST_F(AdobeCacheScanTest, BuiltInFolderAlsoRegisteredByTheUserIsMarkedAsChosen) {
    makeAllocatedFile(mediaFiles + "/a.cfa", 4096);
    // A built-in folder registered with the same type stays one finding but takes the custom
    // subtitle.
    DiscoveryResult result = scan({{mediaFiles, AdobeCacheType::premiereMedia}});
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].subtitle, kCustomSubtitle);

    // Registered with another kind: the built-in candidate is not the user's.
    result = scan({{mediaFiles, AdobeCacheType::premiereDatabase}});
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].subtitle, kBuiltInSubtitle);
    EXPECT_EQ(result.items[0].adobeCacheType, AdobeCacheType::premiereMedia);

    // A missing built-in folder gives no warning, unless the user registered it.
    std::filesystem::remove_all(mediaFiles);
    EXPECT_TRUE(scan().warnings.empty());
    EXPECT_EQ(scan({{mediaFiles, AdobeCacheType::premiereMedia}}).warnings,
              Names{"Custom Adobe cache folder unavailable: " + mediaFiles});
}

TEST_F(AdobeCacheScanTest, LargerFirstThenByPath) {
    makeAllocatedFile(dir / "b/a.cfa", 8192);
    makeAllocatedFile(dir / "a/a.cfa", 8192);
    makeAllocatedFile(dir / "c/a.cfa", 65536);
    DiscoveryResult result = scan({{dir / "b", AdobeCacheType::premiereMedia},
                                        {dir / "a", AdobeCacheType::premiereMedia},
                                        {dir / "c", AdobeCacheType::premiereMedia}});
    // Worked order: c has 65536 bytes and comes first. a and b tie at 8192, and a comes before b
    // by path even though b was registered first.
    EXPECT_EQ(pathsOf(result), (Names{dir / "c", dir / "a", dir / "b"}));
}

TEST_F(AdobeCacheScanTest, DiscoverUsesTheHomeFolder) {
    makeAllocatedFile(mediaFiles + "/a.cfa", 4096);
    // discover reads the home folder from locations. The override is cleared before the
    // assertions, so an ASSERT that returns early cannot leave it set.
    locations::setHome(home);
    DiscoveryResult result = AdobeCacheScanner::discover({{dir / "gone", AdobeCacheType::premiereMedia}}, fs::MountTable::read());
    locations::setHome("");
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].path, mediaFiles);
    EXPECT_EQ(result.warnings, Names{"Custom Adobe cache folder unavailable: " + dir / "gone"});
}

TEST(UnprivilegedAdobeCacheScan, UnreadableRootWarnsFirstAndUnreadableFolderKeepsItsText) {
    // Mode 0 does not stop root from reading, so the test needs a non-root run.
    ASSERT_FALSE(runningAsRoot());
    TempDir dir;
    std::string home = dir / "home";
    std::string root = home + "/Library/Caches/Adobe/AfterEffects";
    makeAllocatedFile(root + "/Disk Cache/f.aecache", 4096);
    setMode(root, 0);
    std::string custom = dir / "custom";
    makeAllocatedFile(custom + "/a.cfa", 4096);
    makeAllocatedFile(custom + "/locked/b.cfa", 4096);
    setMode(custom + "/locked", 0);

    DiscoveryResult result =
        adobe_cache::scan(home, {{dir / "gone", AdobeCacheType::premiereMedia},
                                 {custom, AdobeCacheType::premiereMedia}},
                          ProcessListing::of({}), fs::MountTable::read());
    // Permissions are restored before any assertion can return early, so the folders can be listed
    // and removed again.
    setMode(root, 0755);
    setMode(custom + "/locked", 0755);
    // The built-in root warning comes before the custom one. The custom folder with a locked
    // subfolder is still a finding, but it carries the unreadable text.
    EXPECT_EQ(result.warnings, (Names{"Could not inspect After Effects cache location: " + root,
                                      "Custom Adobe cache folder unavailable: " + dir / "gone"}));
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].removalRestriction, "Some files could not be inspected. Check permissions and rescan.");
}

}  // namespace
}  // namespace klarvesta
