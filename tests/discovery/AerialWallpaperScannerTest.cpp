/*
 * Tests aerial_wallpaper::scan. It finds downloaded aerial videos in the user's wallpaper videos
 * folder and in a shared system folder, names them from JSON catalogs and restricts removal
 * according to the wallpaper store. A video is a regular, non-empty file named by a UUID with a
 * .mov extension in any case, outside hidden items, packages and links. Subtitles join fixed
 * fragments in order. The store decides the restriction: a missing, broken or incomplete store
 * marks every video unverified, a shuffle restricts all of them, and otherwise only the chosen
 * asset is marked referenced. Findings come out largest first, with ties kept in enumeration
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "discovery/AerialWallpaperScanner.h"
#include "discovery/AerialWallpaperScannerInternal.h"
#include "platform/Locations.h"
#include "support/Fixture.h"
#include "support/WallpaperFixtures.h"

namespace klarvesta {
namespace {

using namespace testing;

// Three well-formed ids. kIdC is often written as the store's selection so that the other videos
// stay unreferenced.
const std::string kIdA = "AAAAAAAA-1111-4222-8333-444444444444";
const std::string kIdB = "BBBBBBBB-1111-4222-8333-444444444444";
const std::string kIdC = "CCCCCCCC-1111-4222-8333-444444444444";

// Subtitle fragments, joined in this order: start, the optional no-catalog note, redownload, the
// optional shared note, indicator.
const std::string kStart = "Downloaded aerial video.";
const std::string kNoCatalog = " No matching catalog entry was found; the scene name is unknown.";
const std::string kRedownload = " macOS may download it again when selected.";
const std::string kShared = " Shared system download: other Mac users may use it.";
const std::string kIndicator =
    " Download indicators may not update immediately after removal. If needed, restore from Trash or manage the "
    "download in Wallpaper settings.";
const std::string kUnverified =
    "Wallpaper selection status could not be verified. Review your wallpaper and screen saver in System Settings "
    "first.";
const std::string kShuffle =
    "Wallpaper settings contain a shuffle selection. This video may be used in rotation; choose a still wallpaper "
    "and screen saver, then rescan.";
const std::string kReferenced =
    "Referenced by wallpaper or screen saver settings. Choose another wallpaper and screen saver, then rescan.";

// Used to show that ids match without regard to case in file names, catalogs and the store.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

class AerialWallpaperScannerTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string home = dir / "home";
    std::string wallpaper = home + "/Library/Application Support/com.apple.wallpaper";
    std::string userVideos = wallpaper + "/aerials/videos";
    std::string userCatalog = wallpaper + "/aerials/manifest/entries.json";
    std::string storePath = wallpaper + "/Store/Index.plist";
    std::string customer = dir / "root/Library/Application Support/com.apple.idleassetsd/Customer";
    std::string sharedCatalog = customer + "/entries.json";

    // Both search folders exist at the start of every test.
    void SetUp() override {
        makeDirs(userVideos);
        makeDirs(customer);
    }

    // A complete store whose aerial desktop choice names `assetID`.
    void writeStoreReferencing(const std::string& assetID, const Value& shuffle = text("$null")) {
        // The store holds desktop content with an aerial choice and screen-saver content with an
        // empty configuration. The default shuffle text "$null" counts as no shuffle, as the last
        // case of RestrictionsFollowTheWallpaperSelection shows.
        writeFile(storePath, storeBytes(store(content({choice(kAerialsProvider, aerialsConfiguration(assetID))}, shuffle),
                                              content({choice(kScreenSaverProvider, encoded(dict({})))}))));
    }

    std::vector<FolderItem> scan() const { return aerial_wallpaper::scan(home, customer, fs::MountTable::read()); }
};

// Returns a pointer into items, so it is valid only while items lives.
const FolderItem* findingFor(const std::vector<FolderItem>& items, const std::string& assetID) {
    for (const auto& item : items)
        if (item.aerialAssetID == assetID) return &item;
    return nullptr;
}

TEST_F(AerialWallpaperScannerTest, BuildsAFindingForALowerCaseNameWithCapitalExtension) {
    writeStoreReferencing(kIdC);
    writeCatalog(userCatalog, {{kIdA, "Sea of Clouds"}});
    // The file name uses lower case, yet aerialAssetID equals the upper-case kIdA, so the id is
    // reported in a canonical form.
    std::string video = userVideos + "/" + lower(kIdA) + ".MOV";
    makeAllocatedFile(video, 40000);

    auto items = scan();
    ASSERT_EQ(items.size(), 1u);
    const FolderItem& item = items[0];
    EXPECT_EQ(item.name, "Sea of Clouds");
    EXPECT_EQ(item.path, video);
    EXPECT_EQ(item.aerialAssetID, kIdA);
    EXPECT_EQ(item.aerialSelectionStorePath, storePath);
    EXPECT_EQ(item.size, allocatedBytes(video));
    EXPECT_EQ(item.snapshot, FileSnapshot::capture(video));
    EXPECT_TRUE(item.snapshot.has_value());
    EXPECT_EQ(item.category, CleanupCategory::aerialWallpapers);
    EXPECT_EQ(item.safetyTier, SafetyTier::caution);
    EXPECT_EQ(item.kind, FindingKind::aerialVideo);
    // There is no no-catalog note because the catalog names the id, and no shared note because the
    // file is in the user folder.
    EXPECT_EQ(item.subtitle, kStart + kRedownload + kIndicator);
    EXPECT_FALSE(item.isSelected);
    EXPECT_FALSE(item.recreateFolderAfterDelete);
    EXPECT_FALSE(item.requiresSudo);
    EXPECT_EQ(item.removalRestriction, std::nullopt);
    EXPECT_FALSE(item.cliCommand || item.projectPath || item.audioPlugin || item.pluginLeftover ||
                 item.adobeCacheType);
}

TEST_F(AerialWallpaperScannerTest, OnlyUuidNamedMovFilesOutsideHiddenItemsPackagesAndLinksAreFound) {
    writeStoreReferencing(kIdC);
    const std::string good = kIdA + ".mov";
    makeAllocatedFile(userVideos + "/4k/sdr/" + good, 8192);                // nested: found
    makeAllocatedFile(userVideos + "/" + kIdB + ".mp4", 8192);              // other extension
    makeAllocatedFile(userVideos + "/not-a-uuid.mov", 8192);                // not a UUID
    // The id followed by an extra character.
    makeAllocatedFile(userVideos + "/" + kIdB + "0.mov", 8192);             // too long
    makeAllocatedFile(userVideos + "/." + kIdB + ".mov", 8192);             // hidden file
    makeAllocatedFile(userVideos + "/.partial/" + kIdB + ".mov", 8192);     // inside a hidden folder
    makeAllocatedFile(userVideos + "/Player.bundle/" + kIdB + ".mov", 8192);  // inside a package
    makeAllocatedFile(dir / ("elsewhere/" + kIdB + ".mov"), 8192);
    // A link to a valid video elsewhere is not followed.
    makeSymlink(dir / ("elsewhere/" + kIdB + ".mov"), userVideos + "/" + kIdC + ".mov");  // a link
    makeDirs(userVideos + "/" + kIdB + ".MOV");                             // a folder
    // A zero-byte video in the shared folder is dropped.
    makeAllocatedFile(customer + "/" + kIdB + ".mov", 0);                   // empty

    auto items = scan();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].path, userVideos + "/4k/sdr/" + good);
}

TEST_F(AerialWallpaperScannerTest, LinkedVideoFolderYieldsNothing) {
    writeStoreReferencing(kIdC);
    std::string real = dir / "real-videos";
    makeAllocatedFile(real + "/" + kIdA + ".mov", 8192);
    std::filesystem::remove(userVideos);
    makeSymlink(real, userVideos);
    // The shared folder lies below a linked folder.
    makeAllocatedFile(dir / ("real-root/Customer/" + kIdB + ".mov"), 8192);
    makeSymlink(dir / "real-root", dir / "linked-root");

    // Neither the replaced videos folder nor a shared folder reached through a linked parent is
    // scanned. The result is simply empty.
    EXPECT_TRUE(aerial_wallpaper::scan(home, dir / "linked-root/Customer", fs::MountTable::read()).empty());
}

TEST_F(AerialWallpaperScannerTest, NamesAndSubtitlesFromTheCatalogs) {
    writeStoreReferencing("DDDDDDDD-1111-4222-8333-444444444444");
    const std::string idWithoutLabel = "EEEEEEEE-1111-4222-8333-444444444444";
    // Worked: kIdA appears twice in the user catalog, and the first entry wins. The user catalog
    // also beats the shared one. idWithoutLabel is listed first in the user catalog with an empty
    // label.
    writeCatalog(userCatalog, {{lower(kIdA), "Catalog One"}, {kIdA, "Second In Catalog One"}, {idWithoutLabel, ""}});
    writeCatalog(sharedCatalog, {{kIdA, "Catalog Two"}, {kIdB, "Only In Two"}, {idWithoutLabel, "Label In Two"}});
    makeAllocatedFile(userVideos + "/" + kIdA + ".mov", 4096);
    makeAllocatedFile(customer + "/" + kIdB + ".mov", 4096);
    makeAllocatedFile(userVideos + "/" + kIdC + ".mov", 4096);
    makeAllocatedFile(customer + "/" + idWithoutLabel + ".mov", 4096);

    auto items = scan();
    ASSERT_EQ(items.size(), 4u);
    struct Expected {
        std::string id, name, subtitle;
    };
    // kIdC is in neither catalog, so it gets the fallback name and the no-catalog note.
    // idWithoutLabel was found in a catalog, so it gets the fallback name without the note, and
    // the shared catalog's label is not used.
    for (const auto& e : std::vector<Expected>{
             {kIdA, "Catalog One", kStart + kRedownload + kIndicator},
             {kIdB, "Only In Two", kStart + kRedownload + kShared + kIndicator},
             {kIdC, "Aerial Video " + kIdC, kStart + kNoCatalog + kRedownload + kIndicator},
             // Listed first without a label: the fallback name, but no no-catalog note.
             {idWithoutLabel, "Aerial Video " + idWithoutLabel, kStart + kRedownload + kShared + kIndicator},
         }) {
        SCOPED_TRACE(e.id);
        const FolderItem* item = findingFor(items, e.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name, e.name);
        EXPECT_EQ(item->subtitle, e.subtitle);
    }
}

TEST_F(AerialWallpaperScannerTest, UnusableCatalogsGiveFallbackNames) {
    writeStoreReferencing(kIdC);
    makeAllocatedFile(userVideos + "/" + kIdA + ".mov", 4096);
    const std::string named = R"({"id":")" + kIdA + R"(","accessibilityLabel":"Named"})";
    // Each malformed catalog, including one nested 100000 levels deep, yields the fallback name
    // instead of a failure.
    const std::vector<std::pair<const char*, std::string>> catalogs{
        {"assets holds a number", R"({"assets": 42})"},
        {"assets holds a non-object", R"({"assets":[)" + named + R"(, "x"]})"},
        {"top level is an array", "[" + named + "]"},
        {"not JSON", "\x89PNG\r\n garbage {{{"},
        {"truncated", R"({"assets":[)" + named.substr(0, 20)},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const auto& [what, bytes] : catalogs) {
        SCOPED_TRACE(what);
        writeFile(userCatalog, bytes);
        auto items = scan();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].name, "Aerial Video " + kIdA);
        EXPECT_EQ(items[0].subtitle, kStart + kNoCatalog + kRedownload + kIndicator);
    }
    // A 100 MB catalog (a valid start, then zeros) is not read.
    writeFile(userCatalog, R"({"assets":[)" + named + "],");
    // The file begins with a valid entry but exceeds the read size limit, so its label is not
    // used.
    std::filesystem::resize_file(userCatalog, 100 * 1024 * 1024);
    auto items = scan();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "Aerial Video " + kIdA);
}

TEST_F(AerialWallpaperScannerTest, RestrictionsFollowTheWallpaperSelection) {
    makeAllocatedFile(userVideos + "/" + kIdA + ".mov", 4096);
    makeAllocatedFile(customer + "/" + kIdB + ".mov", 4096);
    auto restrictionsOf = [&] {
        auto items = scan();
        EXPECT_EQ(items.size(), 2u);
        std::vector<std::optional<std::string>> out;
        for (const auto& id : {kIdA, kIdB}) {
            const FolderItem* item = findingFor(items, id);
            out.push_back(item ? item->removalRestriction : std::optional<std::string>("missing finding"));
            // No finding is preselected, whatever its restriction.
            if (item) {
                EXPECT_FALSE(item->isSelected);
            }
        }
        return out;
    };
    using Restrictions = std::vector<std::optional<std::string>>;

    // No store: every video is unverified, also one that nothing references.
    EXPECT_EQ(restrictionsOf(), (Restrictions{kUnverified, kUnverified}));

    // A store of a few bytes that do not form a whole store.
    writeFile(storePath, std::string("bplist00\x01\x02\x03", 11));
    EXPECT_EQ(restrictionsOf(), (Restrictions{kUnverified, kUnverified}));

    // Incomplete (an unknown provider) outranks a shuffle.
    writeFile(storePath, storeBytes(store(content({choice("com.example.live", encoded(dict({})))}, text("Daily")),
                                          content({}))));
    EXPECT_EQ(restrictionsOf(), (Restrictions{kUnverified, kUnverified}));

    // The reference is in lower case and adds an "Hourly" shuffle, which restricts both videos,
    // even kIdB, which nothing references.
    writeStoreReferencing(lower(kIdA), text("Hourly"));
    EXPECT_EQ(restrictionsOf(), (Restrictions{kShuffle, kShuffle}));

    writeStoreReferencing(lower(kIdA));
    // Only the video whose id the store names, matched without regard to case, is restricted.
    EXPECT_EQ(restrictionsOf(), (Restrictions{kReferenced, std::nullopt}));
}

TEST_F(AerialWallpaperScannerTest, LargestFirstAndEqualSizesInEnumerationOrder) {
    writeStoreReferencing(kIdC);
    makeAllocatedFile(customer + "/" + kIdA + ".mov", 8192);
    makeAllocatedFile(userVideos + "/" + kIdB + ".mov", 8192);
    makeAllocatedFile(customer + "/" + kIdC + ".mov", 65536);
    makeAllocatedFile(userVideos + "/" + kIdC + ".mov", 4096);

    auto items = scan();
    ASSERT_EQ(items.size(), 4u);
    // Worked order: the 65536-byte file comes first. The two 8192-byte files keep enumeration
    // order, user folder first, even though kIdA sorts before kIdB. The same id in both folders
    // gives two findings.
    EXPECT_EQ(items[0].path, customer + "/" + kIdC + ".mov");
    EXPECT_EQ(items[1].path, userVideos + "/" + kIdB + ".mov");  // user folder before shared folder
    EXPECT_EQ(items[2].path, customer + "/" + kIdA + ".mov");
    EXPECT_EQ(items[3].path, userVideos + "/" + kIdC + ".mov");
}

TEST_F(AerialWallpaperScannerTest, DiscoverUsesTheHomeFolderAndTheSharedFolderUnderTheSystemRoot) {
    writeStoreReferencing(kIdC);
    makeAllocatedFile(userVideos + "/" + kIdA + ".mov", 4096);
    makeAllocatedFile(customer + "/" + kIdB + ".mov", 4096);
    locations::setHome(home);
    // discover derives the shared folder from the system root, so setting it to dir/root points
    // the scan at this test's customer folder.
    locations::setSystemRoot(dir / "root");
    auto items = AerialWallpaperScanner::discover(fs::MountTable::read());
    locations::setHome("");
    locations::setSystemRoot("");

    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(findingFor(items, kIdA), nullptr);
    ASSERT_NE(findingFor(items, kIdB), nullptr);
    // No shared catalog is written, so kIdB gets both the no-catalog note and the shared note.
    EXPECT_EQ(findingFor(items, kIdB)->subtitle, kStart + kNoCatalog + kRedownload + kShared + kIndicator);
}

TEST(UnprivilegedAerialWallpaperScanner, VideoInAnUnwritableFolderRequiresAdministratorRights) {
    ASSERT_FALSE(runningAsRoot());
    TempDir dir;
    std::string videos = dir / "home/Library/Application Support/com.apple.wallpaper/aerials/videos";
    std::string customer = dir / "Customer";
    makeAllocatedFile(videos + "/" + kIdA + ".mov", 4096);
    makeAllocatedFile(customer + "/" + kIdB + ".mov", 4096);
    // The shared folder becomes read-only, so removing its video needs administrator rights. The
    // video in the writable user folder does not.
    setMode(customer, 0555);

    auto items = aerial_wallpaper::scan(dir / "home", customer, fs::MountTable::read());
    // Permissions are restored before any assertion can return early.
    setMode(customer, 0755);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(findingFor(items, kIdA)->requiresSudo);
    EXPECT_TRUE(findingFor(items, kIdB)->requiresSudo);
}

}  // namespace
}  // namespace klarvesta
