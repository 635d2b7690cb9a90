// The window model over the application's real defaults file.
#include <gtest/gtest.h>

#include "ContentViewHarness.h"
#include "support/Fixture.h"
#include "ui/StoredLists.h"
#include "ui/UserDefaultsSettingsStore.h"

namespace klarvesta {
namespace {

using testing::serveEventsUntil;
using testing::TempDir;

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
    auto services = testing::scriptedServices(script, std::make_shared<UserDefaultsSettingsStore>(defaults));
    {
        ContentView view(services);
        EXPECT_TRUE(view.projectFolders().empty());
        EXPECT_EQ(view.excludedPaths(), (std::vector<std::string>{"/x"}));
        EXPECT_TRUE(view.adobeLocations().empty());
        int adobeChanges = 0;
        QObject::connect(&view, &ContentView::adobeLocationsDataChanged, [&] { ++adobeChanges; });

        view.excludePath("/y");
        view.removeProjectFolder("/none");
        view.removeAdobeCacheLocation({"/c", AdobeCacheType::premiereMedia});
        EXPECT_EQ(adobeChanges, 1);
        ASSERT_TRUE(serveEventsUntil([&] {
            std::lock_guard lock(script->mutex);
            return script->scanCalls >= 1 && !view.isScanning();
        }));
    }

    // A new window reads what the first one stored.
    UserDefaults reread(defaults.filePath());
    EXPECT_EQ(reread.stringArray(kExcludedPathsKey), (std::vector<std::string>{"/x", "/y"}));
    EXPECT_EQ(reread.stringArray(kProjectFoldersKey), std::vector<std::string>{});
    EXPECT_EQ(reread.data(kAdobeCacheLocationsKey), std::optional<std::string>("[]"));
}

}  // namespace
}  // namespace klarvesta
