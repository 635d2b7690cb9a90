// The window model over the application's real defaults file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ContentViewHarness.h"
#include "platform/FileSystem.h"
#include "support/Fixture.h"
#include "support/SettingsFixtures.h"
#include "ui/StoredLists.h"
#include "ui/UserDefaultsSettingsStore.h"

namespace klarvesta {
namespace {

using testing::serveEventsUntil;
using testing::TempDir;

// The first group of assertions shows how corrupt values read: a list holding anything but strings
// reads as empty, not as its strings alone. Adobe data that is not JSON also reads as empty. The
// second group shows that changes made through the view are written to the file.
TEST(UserDefaultsSettingsStore, TheStoredListsSurviveInTheDefaultsFileAndCorruptValuesReadAsEmpty) {
    TempDir dir;
    UserDefaults defaults(dir / "config/com.zel.klarvesta.plist");
    // A list holding a number and Adobe bytes that are not JSON, as another program left them.
    testing::writePlist(defaults.filePath(),
                        plist::Value::makeDictionary(
                            {{kProjectFoldersKey, plist::Value::makeArray({plist::Value::makeString("/p"),
                                                                           plist::Value::makeInteger(1)})},
                             {kExcludedPathsKey, plist::Value::makeArray({plist::Value::makeString("/x")})},
                             {kAdobeCacheLocationsKey, plist::Value::makeData("{not json")}}),
                        plist::Format::xml);

    auto script = std::make_shared<testing::Script>();
    // The view's settings come from a UserDefaultsSettingsStore over the prepared file, and its
    // scans come from the script.
    auto services = testing::scriptedServices(script, std::make_shared<UserDefaultsSettingsStore>(defaults));
    {
        ContentView view(services);
        // The stored list had "/p" next to an integer, yet none of it is read.
        EXPECT_TRUE(view.projectFolders().empty());
        EXPECT_EQ(view.excludedPaths(), (std::vector<std::string>{"/x"}));
        EXPECT_TRUE(view.adobeLocations().empty());
        int adobeChanges = 0;
        QObject::connect(&view, &ContentView::adobeLocationsDataChanged, [&] { ++adobeChanges; });

        view.excludePath("/y");
        view.removeProjectFolder("/none");
        view.removeAdobeCacheLocation({"/c", AdobeCacheType::premiereMedia});
        EXPECT_EQ(adobeChanges, 1);
        // The view may not go away while a scan runs. So this waits until the script has seen a
        // scan call and the view reports no scan.
        ASSERT_TRUE(serveEventsUntil([&] {
            std::lock_guard lock(script->mutex);
            return script->scanCalls >= 1 && !view.isScanning();
        }));
    }

    // A new window reads what the first one stored.
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.stringArray(kExcludedPathsKey), (std::vector<std::string>{"/x", "/y"}));
    // Removing an absent folder from the unreadable list stores an empty array in place of the
    // mixed one.
    EXPECT_EQ(reread.stringArray(kProjectFoldersKey), std::vector<std::string>{});
    EXPECT_EQ(reread.data(kAdobeCacheLocationsKey), std::optional<std::string>("[]"));
}

TEST(UserDefaultsSettingsStore, AWindowOverASettingsFileOfSharedListsStartsCheaplyAndStoresItsChanges) {
    TempDir dir;
    UserDefaults defaults(dir / "config/com.zel.klarvesta.plist");
    // The file's bytes come from the fixture under kProjectFoldersKey. The assertions below treat
    // it as a file the store sets aside, not as one it reads.
    const std::string bytes = testing::sharedListLevels(kProjectFoldersKey);
    testing::writeFile(defaults.filePath(), bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));  // older than a clock tick
    std::vector<std::string> reports;
    // Each message the store reports is collected, so the test can check that setting the file
    // aside is not reported.
    auto store = std::make_shared<UserDefaultsSettingsStore>(
        defaults, [&](const std::string& message) { reports.push_back(message); });

    auto script = std::make_shared<testing::Script>();
    {
        ContentView view(testing::scriptedServices(script, store));
        EXPECT_TRUE(view.projectFolders().empty());
        EXPECT_TRUE(view.adobeLocations().empty());
        EXPECT_TRUE(view.storedAudioWorkstations().empty());
        // The three list reads needed only one decode of the file.
        EXPECT_EQ(defaults.decodeCount(), 1u);
        view.excludePath("/y");
    }
    EXPECT_TRUE(reports.empty());
    // The old bytes survive unchanged beside the settings file, under its name with ".corrupt"
    // added.
    EXPECT_EQ(fs::readFile(defaults.filePath() + ".corrupt", 1024), bytes);
    // The new file holds the change that was made, "/y", with nothing taken from the old content.
    EXPECT_EQ(UserDefaults(defaults.filePath()).stringArray(kExcludedPathsKey), std::vector<std::string>{"/y"});
}

TEST(UserDefaultsSettingsStore, AChangeTheFileCannotTakeIsKeptForTheRunAndReported) {
    TempDir dir;
    // A plain file sits where the settings folder has to be, so no settings file can be created
    // under it.
    testing::writeFile(dir / "config", "a file where the settings folder belongs");
    UserDefaults defaults(dir / "config/com.zel.klarvesta.plist");
    std::vector<std::string> reports;
    UserDefaultsSettingsStore store(defaults, [&](const std::string& message) { reports.push_back(message); });
    std::vector<std::string> heard;
    store.addObserver([&](const std::string& key) { heard.push_back(key); });

    // Each failed write still updates the value in memory and tells the observers. It also adds
    // one report, which makes three reports for the three keys.
    store.setStringArray(kExcludedPathsKey, {"/x"});
    store.setData(kAdobeCacheLocationsKey, "[]");
    store.setString(kAudioWorkstationsKey, "logic");
    EXPECT_EQ(store.stringArray(kExcludedPathsKey), std::vector<std::string>{"/x"});
    EXPECT_EQ(store.data(kAdobeCacheLocationsKey), std::optional<std::string>("[]"));
    EXPECT_EQ(store.string(kAudioWorkstationsKey), std::optional<std::string>("logic"));
    EXPECT_EQ(heard, (std::vector<std::string>{kExcludedPathsKey, kAdobeCacheLocationsKey, kAudioWorkstationsKey}));
    ASSERT_EQ(reports.size(), 3u);
    // The first report names both the settings file and the key whose change was not stored.
    EXPECT_NE(reports[0].find(defaults.filePath()), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(kExcludedPathsKey), std::string::npos) << reports[0];

    // Once the file can be written, the next change goes to it.
    ::unlink((dir / "config").c_str());
    // With the blocking file gone the write succeeds, so no fourth report is added.
    store.setStringArray(kExcludedPathsKey, {"/y"});
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(UserDefaults(defaults.filePath()).stringArray(kExcludedPathsKey), std::vector<std::string>{"/y"});
    EXPECT_EQ(store.stringArray(kExcludedPathsKey), std::vector<std::string>{"/y"});
    // A value kept only for the run is still returned after a later write to the file succeeds.
    EXPECT_EQ(store.string(kAudioWorkstationsKey), std::optional<std::string>("logic"));
    EXPECT_EQ(heard.back(), kExcludedPathsKey);
}

TEST(UserDefaultsSettingsStore, AChangeToAFileItCannotWriteBackExactlyIsReportedAndLeavesTheFile) {
    TempDir dir;
    UserDefaults defaults(dir / "com.zel.klarvesta.plist");
    // {"other": {"k": 1, "k": 2}}: one of the two values would be lost by writing it back.
    const std::string bytes = testing::binaryPropertyList(
        {"\xD1\x01\x02", "\x55other", "\xD2\x03\x03\x04\x05", "\x51k", "\x10\x01", "\x10\x02"});
    testing::writeFile(defaults.filePath(), bytes);
    std::vector<std::string> reports;
    // The file decodes, but writing it back would drop one of the duplicate values, so the store
    // must refuse to rewrite it.
    UserDefaultsSettingsStore store(defaults, [&](const std::string& message) { reports.push_back(message); });

    store.setStringArray(kExcludedPathsKey, {"/x"});
    EXPECT_EQ(store.stringArray(kExcludedPathsKey), std::vector<std::string>{"/x"});
    ASSERT_EQ(reports.size(), 1u);
    // The report gives the file path and the key, and says that the change lasts only until the
    // application quits.
    EXPECT_EQ(reports[0], "the settings file " + defaults.filePath() + " could not be written; the change to " +
                              kExcludedPathsKey + " holds only until the application quits");
    // The original bytes are left exactly as they were.
    EXPECT_EQ(fs::readFile(defaults.filePath(), 1024), bytes);
}

}  // namespace
}  // namespace klarvesta
