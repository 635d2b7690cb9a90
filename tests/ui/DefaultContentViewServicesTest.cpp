// The window model over the real scan pipeline, project scan and cleanup engine, on a
// fixture home: both roads end to end.
#include <gtest/gtest.h>

#include <filesystem>

#include "ContentViewHarness.h"
#include "platform/Locations.h"
#include "support/Fixture.h"
#include "ui/DefaultContentViewServices.h"
#include "ui/StoredLists.h"

namespace klarvesta {
namespace {

using testing::serveEventsUntil;
using testing::TempDir;

// SetUp points the home and system root at folders inside the temporary directory and creates only
// the root; each test makes what it needs under home. TearDown calls the same setters with empty
// paths.
class DefaultContentViewServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        locations::setHome(dir.path() + "/home");
        locations::setSystemRoot(dir.path() + "/root");
        testing::makeDirs(dir / "root");
    }
    void TearDown() override {
        locations::setHome("");
        locations::setSystemRoot("");
    }

    // Returns the first finding whose path matches exactly, or nullptr when no finding has that
    // path.
    const FolderItem* findingAt(const ContentView& view, const std::string& path) {
        for (const auto& item : view.items())
            if (item.path == path) return &item;
        return nullptr;
    }

    TempDir dir;
};

// This runs with the real services: a pip cache under the fixture home, and a project folder
// seeded in the store before the view is built. The test scans (allowing up to 60 s), leaves only
// the pip cache selected, then requests, confirms and starts a permanent cleanup. After the result
// alert, it checks the files on disk and the rescanned findings.
TEST_F(DefaultContentViewServicesTest, ScansAFixtureHomeAndRemovesAConfirmedCacheWithTheRealServices) {
    const std::string pip = dir / "home/Library/Caches/pip";
    testing::makeAllocatedFile(pip + "/wheels/a.whl", 300000);
    const std::string project = dir / "work/site";
    testing::writeFile(project + "/package.json", "{\"name\": \"site\"}");
    testing::makeAllocatedFile(project + "/node_modules/left-pad/index.js", 50000);

    auto store = std::make_shared<MemorySettingsStore>();
    store->setStringArray(kProjectFoldersKey, {dir / "work"});
    ContentView view(defaultContentViewServices(store));

    bool finished = false;
    view.performScan([&] { finished = true; });
    ASSERT_TRUE(serveEventsUntil([&] { return finished; }, 60000));
    ASSERT_NE(findingAt(view, pip), nullptr);
    ASSERT_NE(findingAt(view, project + "/node_modules"), nullptr);
    // The status message reports the number of findings the view holds.
    EXPECT_EQ(view.statusMessage(), "Scan complete. Found " + std::to_string(view.items().size()) + " item(s).");

    view.deselectAll();
    view.setItemSelected(findingAt(view, pip)->id, true);
    view.requestCleanup();
    ASSERT_TRUE(view.cleanupRequest());
    // Exactly one finding is put forward for cleanup: the pip cache.
    ASSERT_EQ(view.cleanupRequest()->items.size(), 1u);
    view.confirmCleanup(RemovalMethod::permanent, false);
    view.startPendingCleanup();
    ASSERT_TRUE(serveEventsUntil([&] { return view.showingResultAlert(); }, 60000));

    EXPECT_EQ(view.lastResult()->succeededPaths, std::vector<std::string>{pip});
    // An rfind starting at position 0 that returns 0 means the text begins with that prefix; the
    // size that follows varies.
    EXPECT_EQ(view.resultSheetText().rfind("Permanently removed: 1 item(s), ", 0), 0u) << view.resultSheetText();
    EXPECT_FALSE(std::filesystem::exists(pip + "/wheels/a.whl"));
    EXPECT_TRUE(std::filesystem::is_directory(pip));  // created again, empty
    EXPECT_EQ(findingAt(view, pip), nullptr);         // the empty cache is no finding
    ASSERT_NE(findingAt(view, project + "/node_modules"), nullptr);
    EXPECT_FALSE(findingAt(view, project + "/node_modules")->isSelected);  // its selection carried over
    // The file inside the unselected project finding was left untouched on disk.
    EXPECT_TRUE(std::filesystem::exists(project + "/node_modules/left-pad/index.js"));
}

}  // namespace
}  // namespace klarvesta
