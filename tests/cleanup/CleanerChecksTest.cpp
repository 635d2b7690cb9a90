// Each check of the engine refuses with its own text, and earlier checks win.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/CleanupFixtures.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;
using UnprivilegedCleaner = CleanerTest;

// The refusal texts the checks produce. An error line is the finding's name, ": ", then one of
// these texts, as the table test below builds it.
constexpr const char* kArtifacts =
    "Acknowledge that these distribution artifacts or debug symbols may be needed later before removing them.";
constexpr const char* kProtected = "Path is protected or contains a symbolic link. Rescan and inspect it in Finder.";
constexpr const char* kChanged = "Folder is missing or changed since the scan. Rescan before removing it.";
constexpr const char* kAdobeUnavailable = "Adobe cache classification is unavailable. Rescan before removal.";
constexpr const char* kWallpaperMetadata = "Wallpaper metadata is unavailable. Rescan before removing this video.";
constexpr const char* kCommand = "Command-based cleanup does not support this removal choice.";
constexpr const char* kSudo =
    "Administrator access is required. This item was left untouched; reveal it in Finder to manage it.";
constexpr const char* kIncomplete = "Some files could not be inspected. Check permissions and rescan.";
constexpr const char* kChangedWhileMeasured =
    "Folder changed while being inspected. Stop the associated app and rescan.";

// True when fs::itemInfo finds anything at the path; a refused finding must still pass this
// afterwards.
bool present(const std::string& path) { return fs::itemInfo(path).has_value(); }

// The single error line of a run over one finding ("" when it was removed).
std::string onlyError(const CleanupResult& result) {
    // A one-finding run must count its finding exactly once, either as removed or as failed. A run
    // that skipped it or counted it twice fails here before the text is compared.
    EXPECT_EQ(result.succeededCount + result.failedCount, 1);
    return result.errors.empty() ? "" : result.errors.front();
}

// Each case prepares a fresh finding and expects either one refusal text or a removal. Paired
// cases fix the order of the checks: an unacknowledged artifact beats a restriction, a missing
// snapshot beats a restriction, a restriction beats a command, and a command beats administrator
// rights.
TEST_F(CleanerTest, FirstFailingCheckGivesTheText) {
    struct Case {
        std::string label;
        std::function<void(FolderItem&)> prepare;
        std::optional<std::string> expected;  // absent when the finding is removed
    };
    const std::vector<Case> cases = {
        {"artifact without acknowledgment",
         [](FolderItem& i) { i.kind = FindingKind::distributionArtifact; }, kArtifacts},
        {"artifact before restriction",
         [](FolderItem& i) {
             i.kind = FindingKind::distributionArtifact;
             i.removalRestriction = "In use.";
         },
         kArtifacts},
        {"restriction, even an empty one", [](FolderItem& i) { i.removalRestriction = ""; }, ""},
        {"restriction before command",
         [](FolderItem& i) {
             i.removalRestriction = "A tool runs here.";
             i.cliCommand = "rm -rf";
         },
         "A tool runs here."},
        {"no snapshot before restriction",
         [](FolderItem& i) {
             // Without a snapshot, the finding is refused as changed, even though it also carries
             // a restriction.
             i.snapshot.reset();
             i.removalRestriction = "In use.";
         },
         kChanged},
        {"command before administrator rights",
         [](FolderItem& i) {
             i.cliCommand = "brew cleanup";
             i.requiresSudo = true;
         },
         kCommand},
        {"administrator rights", [](FolderItem& i) { i.requiresSudo = true; }, kSudo},
        {"adobe cache without type", [](FolderItem& i) { i.kind = FindingKind::adobeCache; }, kAdobeUnavailable},
        {"aerial category without asset id",
         [](FolderItem& i) {
             // A wallpaper-category finding needs both an asset ID and a store path; this case
             // lacks the ID and the next lacks the path, and both give the same text.
             i.category = CleanupCategory::aerialWallpapers;
             i.aerialSelectionStorePath = "/nowhere/Index.plist";
         },
         kWallpaperMetadata},
        {"aerial category without store path",
         [](FolderItem& i) {
             i.category = CleanupCategory::aerialWallpapers;
             i.aerialAssetID = "0C6DF2C5-4A16-4D7B-8C3C-2B1B5B2D4E11";
         },
         kWallpaperMetadata},
        {"aerial kind outside the aerial category", [](FolderItem& i) { i.kind = FindingKind::aerialVideo; },
         std::nullopt},
        {"plain cache", [](FolderItem&) {}, std::nullopt},
    };
    // The aerialVideo kind outside its category is expected to be removed, so the wallpaper
    // metadata check follows the category, not the kind.
    for (const auto& c : cases) {
        // Each case gets its own folder named after its label, but the display name is always
        // "Name" so every expected text has the same prefix.
        FolderItem item = folder(c.label);
        item.name = "Name";
        c.prepare(item);
        std::string error = onlyError(run({item}));
        // An expected "" still means a refusal. The empty-restriction case must fail with exactly
        // "Name: " and keep its folder.
        EXPECT_EQ(error, c.expected ? "Name: " + *c.expected : "") << c.label;
        // The folder remains exactly when the case expects a refusal.
        EXPECT_EQ(present(item.path), c.expected.has_value()) << c.label;
    }
}

TEST_F(CleanerTest, AcknowledgedArtifactsPassAndOtherKindsIgnoreTheFlag) {
    FolderItem artifact = folder("Archive.xcarchive");
    artifact.kind = FindingKind::distributionArtifact;
    FolderItem output = folder("build");
    output.kind = FindingKind::buildOutput;

    // The third argument acknowledges artifacts. The build output is run without it and must still
    // be removed, because only the artifact kind asks for it.
    CleanupResult acknowledged = run({artifact}, RemovalMethod::permanent, true);
    CleanupResult notAcknowledged = run({output}, RemovalMethod::permanent, false);

    EXPECT_EQ(acknowledged.succeededCount, 1);
    EXPECT_EQ(notAcknowledged.succeededCount, 1);
}

TEST_F(CleanerTest, CommandFindingsAreRefusedForBothMethods) {
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        // The method's raw value goes into the folder name, so each pass works on its own folder.
        FolderItem item = folder("Command-" + rawValue(method));
        item.cliCommand = "xcrun simctl delete unavailable";

        CleanupResult result = run({item}, method);

        EXPECT_EQ(onlyError(result), item.name + ": " + kCommand) << rawValue(method);
        EXPECT_TRUE(present(item.path));
    }
}

TEST_F(CleanerTest, LinkedPathIsRefusedAsProtectedBeforeItsSnapshotIsRead) {
    FolderItem real = folder("real/Cache");
    testing::makeSymlink(dir / "data/real", dir / "data/alias");
    FolderItem throughLink = testing::selectedFinding(dir / "data/alias/Cache", "Through link");
    // The finding reached through the link has a matching snapshot, so only the link check can
    // refuse it. The refusal must therefore come before the snapshot is compared.
    ASSERT_TRUE(throughLink.snapshot.has_value());  // the snapshot alone would not notice the link
    FolderItem theLink = testing::selectedFinding(dir / "data/alias", "The link");
    // The link itself has no snapshot, yet it must be refused as protected rather than as changed,
    // so the protected-path check runs first here too.
    ASSERT_FALSE(theLink.snapshot.has_value());

    CleanupResult result = run({throughLink, theLink});

    EXPECT_EQ(result.errors, (std::vector<std::string>{std::string("Through link: ") + kProtected,
                                                        std::string("The link: ") + kProtected}));
    // Neither removal went through the alias: the real folder's file is still there.
    EXPECT_TRUE(present(real.path + "/file.bin"));
}

TEST_F(CleanerTest, FolderReplacedOrTouchedAfterTheScanIsRefused) {
    FolderItem replaced = folder("Replaced");
    // The scanned folder is moved away and a new folder with a file is made at the same path, so
    // the path exists but no longer matches the snapshot.
    ASSERT_EQ(::rename(replaced.path.c_str(), (dir / "data/Old").c_str()), 0);
    testing::makeAllocatedFile(replaced.path + "/file.bin", 4096);
    FolderItem touched = folder("Touched");
    // A new modification time alone is enough to count as changed.
    testing::setModified(touched.path, 1'000'000'000.5);
    FolderItem missing = folder("Missing");
    ASSERT_EQ(::rename(missing.path.c_str(), (dir / "data/Elsewhere").c_str()), 0);

    CleanupResult result = run({replaced, touched, missing});

    // Each finding gives its own error, in the order the findings were passed.
    EXPECT_EQ(result.errors, (std::vector<std::string>{"Replaced: " + std::string(kChanged),
                                                        "Touched: " + std::string(kChanged),
                                                        "Missing: " + std::string(kChanged)}));
    // The replacement and the touched folder both stay. The missing one is not checked, since
    // nothing is at its path.
    EXPECT_TRUE(present(replaced.path) && present(touched.path));
}

TEST_F(CleanerTest, FolderChangedWhileMeasuredIsRefused) {
    FolderItem item = folder("Plugin Cache");
    item.kind = FindingKind::pluginLeftover;
    // The leftover re-check runs between the two snapshot comparisons.
    rechecks.revalidateLeftover = [path = item.path](const FolderItem&) {
        testing::setModified(path, 1'000'000'000);
        return std::optional<Refusal>();
    };

    EXPECT_EQ(onlyError(run({item})), "Plugin Cache: " + std::string(kChangedWhileMeasured));
    EXPECT_TRUE(present(item.path));
}

// The listing hook numbers each call, so distinct listings in the two restriction calls prove that
// each pass takes a new listing. The restriction refuses only on its second call, so a removal
// that checked once would delete the folder.
TEST_F(CleanerTest, RunningToolsAreCheckedWithAFreshListingInBothPasses) {
    FolderItem item = folder("node_modules");
    item.projectPath = dir / "data";
    std::vector<std::pair<std::string, ProcessListing>> asked;
    int listing = 0;
    rechecks.runningToolDirectories = [&] {
        ++listing;
        return ProcessListing::of({"/listing-" + std::to_string(listing)});
    };
    rechecks.runningToolRestriction = [&](const std::string& project, const ProcessListing& dirs) {
        asked.emplace_back(project, dirs);
        // Passes the first pass, refuses in the second.
        return asked.size() == 2 ? std::optional<Refusal>(Refusal{"A tool started meanwhile."}) : std::nullopt;
    };

    CleanupResult result = run({item});

    EXPECT_EQ(onlyError(result), "node_modules: A tool started meanwhile.");
    ASSERT_EQ(asked.size(), 2u);
    // The project path of the finding is what the restriction is asked about.
    EXPECT_EQ(asked[0].first, dir / "data");
    EXPECT_EQ(asked[0].second, ProcessListing::of({"/listing-1"}));
    EXPECT_EQ(asked[1].second, ProcessListing::of({"/listing-2"}));
    EXPECT_TRUE(present(item.path));
}

TEST_F(CleanerTest, AdobeCacheRecheckValidatesThenAsksForRunningApplications) {
    FolderItem item = folder("Media Cache Files");
    item.kind = FindingKind::adobeCache;
    item.adobeCacheType = AdobeCacheType::premiereMedia;
    struct Case {
        std::string label;
        std::optional<Refusal> validation;
        ProcessListing running;
        std::string expected;
    };
    // Each case fixes where the refusal comes from: a failed validation wins with its own text;
    // otherwise the hook below refuses for a running application or for a listing that could not
    // be taken.
    const Case cases[] = {
        {"folder no longer qualifies", Refusal{"Not a cache."}, ProcessListing::of({}), "Not a cache."},
        {"application running", std::nullopt, ProcessListing::of({"Premiere Pro"}), "Close Premiere Pro"},
        {"listing failed", std::nullopt, ProcessListing::unavailable(), "unchecked"},
    };
    for (const auto& c : cases) {
        // The hooks and the record of validations are replaced on each case, so counts from
        // earlier cases do not carry over.
        std::vector<std::pair<std::string, AdobeCacheType>> validated;
        rechecks.validateAdobeFolder = [&](const std::string& folder, AdobeCacheType type) {
            validated.emplace_back(folder, type);
            return c.validation;
        };
        rechecks.runningAdobeApplications = [&] { return c.running; };
        rechecks.runningAdobeApplicationsRestriction = [](const ProcessListing& list) -> std::optional<Refusal> {
            if (!list.isAvailable()) return Refusal{"unchecked"};
            if (list.entries().empty()) return std::nullopt;
            return Refusal{"Close " + list.entries().front()};
        };

        EXPECT_EQ(onlyError(run({item})), "Media Cache Files: " + c.expected) << c.label;
        // Every case is refused in the first pass, so validation runs exactly once and the second
        // pass never starts.
        ASSERT_EQ(validated.size(), 1u) << c.label;
        EXPECT_EQ(validated[0], std::make_pair(item.path, AdobeCacheType::premiereMedia)) << c.label;
    }
    EXPECT_TRUE(present(item.path));
}

TEST_F(CleanerTest, DiscovererRechecksRunTwiceBeforeARemoval) {
    FolderItem adobe = folder("Adobe");
    adobe.kind = FindingKind::adobeCache;
    adobe.adobeCacheType = AdobeCacheType::afterEffectsDisk;
    FolderItem leftover = folder("Leftover");
    leftover.kind = FindingKind::pluginLeftover;
    FolderItem video = folder("Video");
    video.category = CleanupCategory::aerialWallpapers;
    video.aerialAssetID = "0c6df2c5-4a16-4d7b-8c3c-2b1b5b2d4e11";
    video.aerialSelectionStorePath = dir / "home/Index.plist";
    std::vector<std::pair<std::string, std::string>> storeReads;
    rechecks.wallpaperRestriction = [&](const std::string& store, const std::string& asset) {
        storeReads.emplace_back(store, asset);
        return std::optional<Refusal>();
    };

    CleanupResult result = run({adobe, leftover, video});

    // With every recheck passing, all three are removed, and each recheck hook has run once per
    // pass.
    EXPECT_EQ(result.succeededCount, 3);
    EXPECT_EQ(calls->runningAdobeApplications, 2);
    EXPECT_EQ(calls->validateAdobeFolder, 2);
    EXPECT_EQ(calls->revalidateLeftover, 2);
    ASSERT_EQ(storeReads.size(), 2u);
    // The second pass reads the same store path and asset ID as the scan recorded.
    EXPECT_EQ(storeReads[1], std::make_pair(*video.aerialSelectionStorePath, *video.aerialAssetID));
}

TEST_F(CleanerTest, LeftoverAndWallpaperRechecksRefuseWithTheirText) {
    FolderItem leftover = folder("Leftover");
    leftover.kind = FindingKind::pluginLeftover;
    rechecks.revalidateLeftover = [](const FolderItem&) {
        return std::optional<Refusal>(Refusal{"A matching plugin is now installed."});
    };
    FolderItem video = folder("Video");
    // The kind is a plain cache, yet the category alone brings in the wallpaper recheck.
    video.kind = FindingKind::cache;  // the category decides, not the kind
    video.category = CleanupCategory::aerialWallpapers;
    video.aerialAssetID = "0C6DF2C5-4A16-4D7B-8C3C-2B1B5B2D4E11";
    video.aerialSelectionStorePath = dir / "home/Index.plist";
    rechecks.wallpaperRestriction = [](const std::string&, const std::string&) {
        return std::optional<Refusal>(Refusal{"Referenced by wallpaper."});
    };

    CleanupResult result = run({leftover, video});

    // Hook refusal texts are passed through unchanged after the finding's name.
    EXPECT_EQ(result.errors, (std::vector<std::string>{"Leftover: A matching plugin is now installed.",
                                                        "Video: Referenced by wallpaper."}));
}

TEST_F(UnprivilegedCleaner, IncompleteMeasurementIsRefused) {
    // Root could still read a directory with mode 0, which would hide the failure this test needs.
    ASSERT_FALSE(testing::runningAsRoot());
    FolderItem item = folder("Cache");
    testing::makeAllocatedFile(item.path + "/Locked/inside.bin", 4096);
    testing::setMode(item.path + "/Locked", 0);
    // The snapshot is taken after the subfolder is locked, so it matches the folder and the
    // refusal has to come from the measurement that cannot look inside.
    item.snapshot = FileSnapshot::capture(item.path);

    CleanupResult result = run({item});

    EXPECT_EQ(onlyError(result), "Cache: " + std::string(kIncomplete));
    // Permissions are restored before the presence check, which needs to reach the file inside.
    testing::setMode(item.path + "/Locked", 0755);
    EXPECT_TRUE(present(item.path + "/Locked/inside.bin"));
}

TEST_F(UnprivilegedCleaner, DeletionThatFailsIsCountedAsFailed) {
    ASSERT_FALSE(testing::runningAsRoot());
    FolderItem item = folder("Locked/Cache");
    // The parent keeps read and execute permission but loses write permission, so the folder can
    // be found but not unlinked.
    testing::setMode(dir / "data/Locked", 0555);

    CleanupResult result = run({item});

    ASSERT_EQ(result.failedCount, 1);
    // A failed removal frees no bytes.
    EXPECT_EQ(result.removedBytes, 0);
    EXPECT_NE(result.errors[0].find("Cache: Could not remove"), std::string::npos) << result.errors[0];
    // The system's own error text is appended to the error line.
    EXPECT_NE(result.errors[0].find("Permission denied"), std::string::npos) << result.errors[0];
    testing::setMode(dir / "data/Locked", 0755);
}

}  // namespace
}  // namespace klarvesta
