/*
 * Tests how ContentView reads, writes and compares the lists it keeps in a settings store: project
 * folders, excluded paths and Adobe cache locations. It also tests how the view reacts when
 * another writer changes the store. Values that creation should read are put into h.store before
 * h.create(). The view is then driven directly, or through a ScriptedFolderPanel whose answer()
 * plays the user's reply. The checks cover the view's fields, the stored values, the store's write
 * count and whether a rescan followed. Excluding drops findings without a rescan, while restoring,
 * removing and adding folders store the list and then rescan.
 */
#include <gtest/gtest.h>

#include "ContentViewHarness.h"
#include "support/Fixture.h"
#include "ui/StoredLists.h"

namespace klarvesta {
namespace {

using testing::finding;
using testing::Harness;
using testing::pathsOf;
using testing::ScriptedFolderPanel;
using testing::TempDir;

// Records a failed expectation when the key is missing or is not an array of texts. It still
// returns an empty list, so the caller's comparison runs and reports what it expected.
std::vector<std::string> storedList(const Harness& h, const char* key) {
    auto list = h.store->stringArray(key);
    EXPECT_TRUE(list.has_value()) << key << " is not a stored list of texts";
    return list.value_or(std::vector<std::string>{});
}

// Two separate expectations tell a missing entry apart from stored bytes that do not decode. The
// decoded list, or an empty one, is returned for comparison.
std::vector<AdobeCacheLocation> storedAdobeList(const Harness& h) {
    auto data = h.store->data(kAdobeCacheLocationsKey);
    EXPECT_TRUE(data.has_value()) << "no Adobe list stored";
    auto decoded = decodeAdobeCacheLocations(data.value_or(""));
    EXPECT_TRUE(decoded.has_value()) << "the stored Adobe list does not decode: " << data.value_or("");
    return decoded.value_or(std::vector<AdobeCacheLocation>{});
}

// Only the two text lists are seeded. Everything else must start in its initial state: no
// findings, no scan, no cleanup, no result and no Adobe data.
TEST(ContentViewStoredLists, CreationReadsTheStoredListsAndStartsWithTheInitialFields) {
    Harness h;
    h.store->setStringArray(kProjectFoldersKey, {"/p/one", "/p/two"});
    h.store->setStringArray(kExcludedPathsKey, {"/x"});
    h.create();
    EXPECT_EQ(h.view->projectFolders(), (std::vector<std::string>{"/p/one", "/p/two"}));
    EXPECT_EQ(h.view->excludedPaths(), (std::vector<std::string>{"/x"}));
    EXPECT_EQ(h.view->statusMessage(), "Ready to scan");
    EXPECT_EQ(h.view->diskInfo(), (DiskSpaceInfo{1000000, 1000}));
    EXPECT_TRUE(h.view->items().empty());
    EXPECT_FALSE(h.view->isScanning() || h.view->isCleaning() || h.view->showingResultAlert());
    EXPECT_FALSE(h.view->cleanupRequest() || h.view->lastResult() || h.view->pendingRemovalMethod());
    EXPECT_EQ(h.view->adobeLocationsData(), "");
    EXPECT_TRUE(h.view->adobeLocations().empty());
    EXPECT_EQ(h.view->resultSheetText(), "No results.");
}

TEST(ContentViewStoredLists, StoredValuesOfTheWrongShapeReadAsEmptyLists) {
    // Five wrong shapes: an array mixing a text with an integer, a bare integer, a bare text, raw
    // data and a dictionary. The first case shows that one bad element empties the whole list
    // rather than being filtered out.
    const plist::Value corrupt[] = {
        plist::Value::makeArray({plist::Value::makeString("/p"), plist::Value::makeInteger(7)}),
        plist::Value::makeInteger(7),
        plist::Value::makeString("/p"),
        plist::Value::makeData("/p"),
        plist::Value::makeDictionary({{"path", plist::Value::makeString("/p")}}),
    };
    for (const auto& value : corrupt) {
        Harness h;
        h.store->setValue(kProjectFoldersKey, value);
        h.store->setValue(kExcludedPathsKey, value);
        h.store->setValue(kAdobeCacheLocationsKey, value);
        h.create();
        EXPECT_TRUE(h.view->projectFolders().empty());
        EXPECT_TRUE(h.view->excludedPaths().empty());
        EXPECT_TRUE(h.view->adobeLocations().empty());
    }
}

// /a/cache/x lies below the excluded path and goes with it. /a/cache2 only shares the leading text
// and stays, so the match is made per path component and not per string prefix.
TEST(ContentViewStoredLists, ExcludingRemovesTheFindingAndEverythingBelowItAtOnce) {
    Harness h;
    h.create();
    h.setSystemFindings({finding("/a/cache", 40), finding("/b", 30), finding("/a/cache/x", 20),
                         finding("/a/cache2", 10)});
    ASSERT_TRUE(h.scan());
    const int calls = h.scanCalls();

    h.view->excludePath("/a/cache");
    EXPECT_EQ(pathsOf(h.view->items()), (std::vector<std::string>{"/b", "/a/cache2"}));
    EXPECT_EQ(h.view->excludedPaths(), (std::vector<std::string>{"/a/cache"}));
    EXPECT_EQ(storedList(h, kExcludedPathsKey), (std::vector<std::string>{"/a/cache"}));
    // Exclusion stores the list at once and edits the current findings in place, with no rescan.
    EXPECT_TRUE(h.noRescanFollows(calls));

    // The next scan leaves the excluded findings out.
    ASSERT_TRUE(h.scan());
    EXPECT_EQ(pathsOf(h.view->items()), (std::vector<std::string>{"/b", "/a/cache2"}));
}

// The scan's findings are merged on a worker; a path excluded while that worker runs must
// still be left out of the result.
TEST(ContentViewStoredLists, APathExcludedWhileTheProjectScanRunsIsLeftOutOfTheResult) {
    Harness h;
    h.create();
    h.setSystemFindings({finding("/a/cache", 40), finding("/b", 30), finding("/a/cache/x", 20)});
    // The closed gate holds the project stage of the scan. The exclusion below therefore lands
    // while the scan is running, after the status text shows that stage has begun.
    h.script->projectGate.close();
    bool finished = false;
    h.view->performScan([&finished] { finished = true; });
    ASSERT_TRUE(testing::serveEventsUntil([&] { return h.view->statusMessage() == "Scanning chosen project folders..."; }));
    h.view->excludePath("/a/cache");
    h.script->projectGate.open();
    // The result must leave out both /a/cache and /a/cache/x, even though the exclusion arrived
    // after the scan started.
    ASSERT_TRUE(testing::serveEventsUntil([&finished] { return finished; }));
    EXPECT_EQ(pathsOf(h.view->items()), (std::vector<std::string>{"/b"}));
}

TEST(ContentViewStoredLists, ExcludingAPathAgainStoresAndRemovesNothing) {
    Harness h;
    h.create();
    h.setSystemFindings({finding("/a", 40), finding("/b", 30)});
    ASSERT_TRUE(h.scan());
    h.view->excludePath("/a");
    const int writes = h.store->writeCount();
    // The path is already excluded, so the second call neither writes nor changes the lists.
    h.view->excludePath("/a");
    EXPECT_EQ(h.store->writeCount(), writes);
    EXPECT_EQ(h.view->excludedPaths(), (std::vector<std::string>{"/a"}));
    EXPECT_EQ(pathsOf(h.view->items()), (std::vector<std::string>{"/b"}));
}

TEST(ContentViewStoredLists, RestoringRemovesEveryEqualEntryStoresAndRescans) {
    Harness h;
    // The stored list holds /x twice. The scan below finds nothing, because /x is excluded and
    // /y/z lies below /y.
    h.store->setStringArray(kExcludedPathsKey, {"/x", "/y", "/x"});
    h.create();
    h.setSystemFindings({finding("/x", 40), finding("/y/z", 30)});
    ASSERT_TRUE(h.scan());
    EXPECT_TRUE(h.view->items().empty());

    int calls = h.scanCalls();
    // Both copies of /x are removed, which leaves {"/y"}. The rescan then shows /x, while /y/z
    // stays hidden.
    h.view->restoreExcludedPath("/x");
    EXPECT_EQ(storedList(h, kExcludedPathsKey), (std::vector<std::string>{"/y"}));
    ASSERT_TRUE(h.rescanFollows(calls));
    EXPECT_EQ(pathsOf(h.view->items()), (std::vector<std::string>{"/x"}));

    // A path that is not excluded: the list is still stored and a rescan still starts.
    const int writes = h.store->writeCount();
    calls = h.scanCalls();
    h.view->restoreExcludedPath("/never");
    // writes + 1: the unchanged list is written once more.
    EXPECT_EQ(h.store->writeCount(), writes + 1);
    EXPECT_TRUE(h.rescanFollows(calls));
}

TEST(ContentViewStoredLists, TheProjectFolderPanelAsksForSeveralFoldersOnly) {
    Harness h;
    h.create();
    auto panel = std::make_shared<ScriptedFolderPanel>();
    h.view->setFolderPanel(panel);
    h.view->chooseProjectFolders();
    ASSERT_EQ(panel->shown.size(), 1u);
    // Fields left unset keep their defaults, and they are compared too; the project panel sets no
    // message.
    FolderPanelOptions expected;
    expected.title = "Choose Projects Folders";
    expected.prompt = "Add Folders";
    expected.canChooseFiles = false;
    expected.canChooseDirectories = true;
    expected.allowsMultipleSelection = true;
    EXPECT_EQ(panel->shown[0], expected);
}

TEST(ContentViewStoredLists, ProjectFoldersAreStoredResolvedAndOnce) {
    TempDir dir;
    testing::makeDirs(dir / "work/app");
    testing::makeDirs(dir / "other");
    testing::makeSymlink(dir / "work/app", dir / "viaLink");
    testing::makeSymlink(dir / "work", dir / "workLink");
    Harness h;
    h.create();
    auto panel = std::make_shared<ScriptedFolderPanel>();
    h.view->setFolderPanel(panel);

    int calls = h.scanCalls();
    h.view->chooseProjectFolders();
    // Four spellings of two folders: a symlink to work/app, a path with "." and a trailing slash,
    // a path through a linked parent, and "other/../other". They are resolved and collapse to two
    // entries, kept in the order each first appears.
    panel->answer(PanelResponse::confirm,
                  {dir / "viaLink", dir / "work/./app/", dir / "workLink/app", dir / "other/../other"});
    const std::vector<std::string> expected{dir / "work/app", dir / "other"};
    EXPECT_EQ(h.view->projectFolders(), expected);
    EXPECT_EQ(storedList(h, kProjectFoldersKey), expected);
    ASSERT_TRUE(h.rescanFollows(calls));
    ASSERT_FALSE(h.script->projectFoldersSeen.empty());
    // The scan is handed the same resolved list that was stored.
    EXPECT_EQ(h.script->projectFoldersSeen.back(), expected);

    // Every folder known already: the unchanged list is stored again and a rescan starts.
    const int writes = h.store->writeCount();
    calls = h.scanCalls();
    h.view->chooseProjectFolders();
    panel->answer(PanelResponse::confirm, {dir / "viaLink"});
    EXPECT_EQ(h.store->writeCount(), writes + 1);
    EXPECT_EQ(h.view->projectFolders(), expected);
    EXPECT_TRUE(h.rescanFollows(calls));

    // Cancelled: nothing stored, no rescan.
    calls = h.scanCalls();
    h.view->chooseProjectFolders();
    // The cancelled answer carries a path, and that path is ignored.
    panel->answer(PanelResponse::cancel, {dir / "somewhere"});
    EXPECT_EQ(h.store->writeCount(), writes + 1);
    EXPECT_TRUE(h.noRescanFollows(calls));
}

TEST(ContentViewStoredLists, RemovingAProjectFolderStoresTheRestAndRescans) {
    Harness h;
    // With duplicates seeded, removal drops every /p and keeps /q. No scan runs first, so the call
    // count is taken right after creation.
    h.store->setStringArray(kProjectFoldersKey, {"/p", "/q", "/p"});
    h.create();
    const int calls = h.scanCalls();
    h.view->removeProjectFolder("/p");
    EXPECT_EQ(h.view->projectFolders(), (std::vector<std::string>{"/q"}));
    EXPECT_EQ(storedList(h, kProjectFoldersKey), (std::vector<std::string>{"/q"}));
    EXPECT_TRUE(h.rescanFollows(calls));
}

TEST(ContentViewStoredLists, TheAdobePanelAsksForOneCacheFolderOfTheType) {
    Harness h;
    h.create();
    auto panel = std::make_shared<ScriptedFolderPanel>();
    h.view->setFolderPanel(panel);
    // The panel text differs by cache type only through its title. This test checks the Premiere
    // database type, which allows a single folder.
    h.view->addAdobeCacheFolder(AdobeCacheType::premiereDatabase);
    ASSERT_EQ(panel->shown.size(), 1u);
    FolderPanelOptions expected;
    expected.title = "Choose Adobe Media Cache Database";
    expected.message =
        "Select the exact cache folder shown in Adobe's settings. Project folders, footage, exports, and disk "
        "roots are not cache folders.";
    expected.prompt = "Add Cache Folder";
    expected.canChooseFiles = false;
    expected.canChooseDirectories = true;
    expected.allowsMultipleSelection = false;
    EXPECT_EQ(panel->shown[0], expected);
}

TEST(ContentViewStoredLists, AnAdobeFolderIsStoredWithItsOwnPathOncePerType) {
    TempDir dir;
    testing::makeDirs(dir / "real");
    testing::makeSymlink(dir / "real", dir / "link");
    Harness h;
    h.create();
    auto panel = std::make_shared<ScriptedFolderPanel>();
    h.view->setFolderPanel(panel);
    int dataChanges = 0;
    QObject::connect(h.view.get(), &ContentView::adobeLocationsDataChanged, [&] { ++dataChanges; });

    int calls = h.scanCalls();
    h.view->addAdobeCacheFolder(AdobeCacheType::premiereMedia);
    // link/. is stored as dir/link, so the trailing "." is dropped. Unlike project folders, the
    // symlink is kept rather than resolved to dir/real.
    panel->answer(PanelResponse::confirm, {dir / "link/."});
    const AdobeCacheLocation first{dir / "link", AdobeCacheType::premiereMedia};
    EXPECT_EQ(storedAdobeList(h), (std::vector<AdobeCacheLocation>{first}));
    EXPECT_EQ(dataChanges, 1);
    ASSERT_TRUE(h.rescanFollows(calls));
    EXPECT_EQ(h.script->adobeLocationsSeen.back(), (std::vector<AdobeCacheLocation>{first}));

    // The same pair again: nothing stored, no rescan.
    const int writes = h.store->writeCount();
    calls = h.scanCalls();
    h.view->addAdobeCacheFolder(AdobeCacheType::premiereMedia);
    // The same path and type as the first entry, so nothing is written.
    panel->answer(PanelResponse::confirm, {dir / "link"});
    EXPECT_EQ(h.store->writeCount(), writes);
    EXPECT_TRUE(h.noRescanFollows(calls));

    // The same path under another type is a second entry.
    h.view->addAdobeCacheFolder(AdobeCacheType::afterEffectsDisk);
    // The same path under afterEffectsDisk is appended after the first entry, because entries are
    // equal only when both path and type match.
    panel->answer(PanelResponse::confirm, {dir / "link"});
    EXPECT_EQ(storedAdobeList(h),
              (std::vector<AdobeCacheLocation>{first, {dir / "link", AdobeCacheType::afterEffectsDisk}}));
    ASSERT_TRUE(h.rescanFollows(calls));

    // Cancelled, or confirmed without a folder: nothing changes.
    const int writesAfter = h.store->writeCount();
    calls = h.scanCalls();
    h.view->addAdobeCacheFolder(AdobeCacheType::premiereDatabase);
    panel->answer(PanelResponse::cancel, {dir / "real"});
    h.view->addAdobeCacheFolder(AdobeCacheType::premiereDatabase);
    // A confirmation with no folder chosen is treated like a cancellation.
    panel->answer(PanelResponse::confirm, {});
    EXPECT_EQ(h.store->writeCount(), writesAfter);
    EXPECT_TRUE(h.noRescanFollows(calls));
}

TEST(ContentViewStoredLists, RemovingAnAdobeLocationDropsEveryEqualEntryAndRescans) {
    Harness h;
    const AdobeCacheLocation a{"/c/a", AdobeCacheType::premiereMedia};
    const AdobeCacheLocation aOtherType{"/c/a", AdobeCacheType::afterEffectsDisk};
    const AdobeCacheLocation b{"/c/b", AdobeCacheType::premiereMedia};
    // a appears twice and shares its path with aOtherType. Removal drops both copies of a but
    // keeps aOtherType, because its type differs, which leaves {b, aOtherType}.
    h.store->setData(kAdobeCacheLocationsKey, encodeAdobeCacheLocations({a, b, aOtherType, a}));
    h.create();
    const int calls = h.scanCalls();
    h.view->removeAdobeCacheLocation(a);
    EXPECT_EQ(storedAdobeList(h), (std::vector<AdobeCacheLocation>{b, aOtherType}));
    EXPECT_TRUE(h.rescanFollows(calls));
}

TEST(ContentViewStoredLists, CorruptAdobeBytesReadAsAnEmptyList) {
    // Five malformed lists: text that is not JSON, a type name in different capitals, a path given
    // as a number, an object instead of an array, and a valid entry followed by one with no type.
    // The last case shows that one bad entry empties the whole list.
    for (const char* bytes : {"not json", "[{\"path\":\"/c\",\"type\":\"PremiereMedia\"}]",
                              "[{\"path\":7,\"type\":\"premiereMedia\"}]", "{}",
                              "[{\"path\":\"/ok\",\"type\":\"premiereMedia\"},{\"path\":\"/c\"}]"}) {
        Harness h;
        h.store->setData(kAdobeCacheLocationsKey, bytes);
        h.create();
        auto panel = std::make_shared<ScriptedFolderPanel>();
        h.view->setFolderPanel(panel);
        EXPECT_TRUE(h.view->adobeLocations().empty()) << bytes;

        // Adding stores a list holding only the new entry.
        h.view->addAdobeCacheFolder(AdobeCacheType::premiereMedia);
        panel->answer(PanelResponse::confirm, {"/new"});
        EXPECT_EQ(storedAdobeList(h), (std::vector<AdobeCacheLocation>{{"/new", AdobeCacheType::premiereMedia}}));

        // Removing from a corrupt list stores an empty array.
        h.store->setData(kAdobeCacheLocationsKey, bytes);
        const int calls = h.scanCalls();
        h.view->removeAdobeCacheLocation({"/ok", AdobeCacheType::premiereMedia});
        EXPECT_EQ(h.store->data(kAdobeCacheLocationsKey), std::optional<std::string>("[]"));
        EXPECT_TRUE(h.rescanFollows(calls));
    }
}

TEST(ContentViewStoredLists, AnAdobeListThatCannotBeEncodedIsNotStoredButTheRescanStarts) {
    Harness h;
    h.create();
    auto panel = std::make_shared<ScriptedFolderPanel>();
    h.view->setFolderPanel(panel);
    const int writes = h.store->writeCount();
    const int calls = h.scanCalls();
    h.view->addAdobeCacheFolder(AdobeCacheType::premiereMedia);
    // The byte 0xE9 on its own is not valid UTF-8, so encoding fails and nothing is written. The
    // rescan still starts.
    panel->answer(PanelResponse::confirm, {"/media/caf\xe9-cache"});  // Latin-1 bytes, not UTF-8
    EXPECT_EQ(h.store->writeCount(), writes);
    EXPECT_TRUE(h.rescanFollows(calls));
}

// A stored path and the same path written with a decomposed accent are one path.
const std::string kComposed = "/nonexistent-klarvesta/caf\u00e9";
const std::string kDecomposed = "/nonexistent-klarvesta/cafe\u0301";

// Each list is seeded with the composed spelling, and every call below uses the decomposed one.
TEST(ContentViewStoredLists, StoredPathsAreComparedAsCanonicallyEquivalentTexts) {
    Harness h;
    h.store->setStringArray(kExcludedPathsKey, {kComposed, "/x"});
    h.store->setStringArray(kProjectFoldersKey, {kComposed, "/p"});
    const AdobeCacheLocation cache{kComposed, AdobeCacheType::premiereMedia};
    h.store->setData(kAdobeCacheLocationsKey, encodeAdobeCacheLocations({cache}));
    h.create();
    auto panel = std::make_shared<ScriptedFolderPanel>();
    h.view->setFolderPanel(panel);
    const int writes = h.store->writeCount();

    // Excluding it again and adding it again as a cache folder of its type store nothing.
    h.view->excludePath(kDecomposed);
    // The stored spelling is kept as it was; the equivalent text is neither appended nor
    // substituted.
    EXPECT_EQ(h.view->excludedPaths(), (std::vector<std::string>{kComposed, "/x"}));
    h.view->addAdobeCacheFolder(AdobeCacheType::premiereMedia);
    panel->answer(PanelResponse::confirm, {kDecomposed});
    // Both the exclusion and the Adobe addition matched existing entries, so nothing was written.
    EXPECT_EQ(h.store->writeCount(), writes);

    // Choosing it again as a project folder does not add it a second time.
    h.view->chooseProjectFolders();
    panel->answer(PanelResponse::confirm, {kDecomposed});
    EXPECT_EQ(storedList(h, kProjectFoldersKey), (std::vector<std::string>{kComposed, "/p"}));

    // Restoring and removing under the other form take the stored entries away.
    h.view->restoreExcludedPath(kDecomposed);
    EXPECT_EQ(storedList(h, kExcludedPathsKey), (std::vector<std::string>{"/x"}));
    h.view->removeProjectFolder(kDecomposed);
    EXPECT_EQ(storedList(h, kProjectFoldersKey), (std::vector<std::string>{"/p"}));
    h.view->removeAdobeCacheLocation({kDecomposed, AdobeCacheType::premiereMedia});
    EXPECT_TRUE(storedAdobeList(h).empty());
}

TEST(ContentViewStoredLists, AChangeOfTheStoredSettingsByAnotherWriterIsAnnounced) {
    Harness h;
    h.create();
    int adobeChanges = 0, workstationChanges = 0, otherChanges = 0;
    QObject::connect(h.view.get(), &ContentView::adobeLocationsDataChanged, [&] { ++adobeChanges; });
    QObject::connect(h.view.get(), &ContentView::storedAudioWorkstationsChanged, [&] { ++workstationChanges; });
    QObject::connect(h.view.get(), &ContentView::excludedPathsChanged, [&] { ++otherChanges; });

    h.store->setData(kAdobeCacheLocationsKey, encodeAdobeCacheLocations({{"/c", AdobeCacheType::premiereMedia}}));
    h.store->setValue(kAudioWorkstationsKey, plist::Value::makeString("logic,ableton"));
    // Changes to the Adobe list and the audio workstation value are announced and read again.
    // Excluded paths are read only at creation, so this write sends no signal and the view's list
    // stays empty.
    h.store->setStringArray(kExcludedPathsKey, {"/elsewhere"});  // read once, at creation
    EXPECT_EQ(adobeChanges, 1);
    EXPECT_EQ(workstationChanges, 1);
    EXPECT_EQ(otherChanges, 0);
    EXPECT_EQ(h.view->adobeLocations(), (std::vector<AdobeCacheLocation>{{"/c", AdobeCacheType::premiereMedia}}));
    EXPECT_EQ(h.view->storedAudioWorkstations(), "logic,ableton");
    EXPECT_TRUE(h.view->excludedPaths().empty());

    // A value of the wrong type for the workstation key reads as no text at all.
    h.store->setValue(kAudioWorkstationsKey, plist::Value::makeInteger(3));
    EXPECT_EQ(h.view->storedAudioWorkstations(), "");
}

}  // namespace
}  // namespace klarvesta
