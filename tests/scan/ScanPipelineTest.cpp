#include <gtest/gtest.h>

#include "ScanFixtures.h"
#include "scan/Scanner.h"

namespace klarvesta {
namespace {

using testing::kMiB;

const std::vector<std::string> kPhaseTexts = {
    "Scanning safe application caches...",
    "Scanning developer tools & build caches...",
    "Scanning iOS simulator caches...",
    "Reading installed audio plugin bundles...",
    "Checking supported plugin cache and log leftovers...",
    "Discovering large application data...",
    "Discovering downloaded aerial wallpapers...",
    "Discovering Adobe media and disk caches...",
};

// Runs the pipeline over a fixture home and system root, recording progress texts and
// warnings in one list ("P:" and "W:") so that their interleaving can be checked.
class ScanPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        testing::makeDirs(home.path());
        locations::setHome(home.path());
        locations::setSystemRoot(root.path());
    }
    void TearDown() override {
        locations::setHome("");
        locations::setSystemRoot("");
    }

    std::vector<FolderItem> run(const std::vector<AdobeCacheLocation>& adobe = {}) {
        return Scanner::shared().scanAll(
            adobe, [&](const std::string& t) { events.push_back("P:" + t); },
            [&](const std::string& t) { events.push_back("W:" + t); });
    }

    std::vector<std::string> progressTexts() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("P:", 0) == 0) out.push_back(e.substr(2));
        return out;
    }

    long indexOf(const std::string& event) const {
        auto it = std::find(events.begin(), events.end(), event);
        return it == events.end() ? -1 : static_cast<long>(it - events.begin());
    }

    testing::TempDir home, root;
    std::vector<std::string> events;
};

TEST_F(ScanPipeline, NothingFoundStillAnnouncesEightPhasesInOrder) {
    auto findings = run();
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(progressTexts(), kPhaseTexts);
    EXPECT_EQ(events.size(), kPhaseTexts.size()) << "no warnings expected";
}

TEST_F(ScanPipeline, EqualSizesStayInPhaseOrderAndLargerComeFirst) {
    const std::int64_t size = 110 * kMiB;
    // Phase 6 (large application data) and phase 2 (developer caches), equal sizes.
    testing::makeFolderOfSize(home / "Library/Containers/com.example.app/Data/Library/Application Support/Big", size);
    testing::makeFolderOfSize(home / ".npm/_cacache", size);
    // A smaller phase-2 finding and a larger phase-6 one.
    testing::makeFolderOfSize(home / ".npm/_npx", 4096);
    testing::makeFolderOfSize(home / "Library/Containers/com.example.app/Data/Library/Application Support/Bigger",
                              size + 4096);
    auto findings = run();
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].path, home / "Library/Containers/com.example.app/Data/Library/Application Support/Bigger");
    EXPECT_EQ(findings[1].path, home / ".npm/_cacache");
    EXPECT_EQ(findings[2].path, home / "Library/Containers/com.example.app/Data/Library/Application Support/Big");
    EXPECT_EQ(findings[3].path, home / ".npm/_npx");
}

TEST_F(ScanPipeline, ZeroSizeFindingsAreDropped) {
    // Two NDK versions: the older one is a link, which a discoverer offers with size 0.
    testing::makeFolderOfSize(home / "Library/Android/sdk/ndk/10.0", 4096);
    testing::makeFolderOfSize(home / "elsewhere", 4096);
    testing::makeSymlink(home / "elsewhere", home / "Library/Android/sdk/ndk/9.0");
    ASSERT_EQ(Scanner::shared().scanDeveloperCaches(home.path(), fs::MountTable::read()).size(), 1u)
        << "the developer scan should offer the linked older version at size 0";
    EXPECT_TRUE(run().empty());
}

TEST_F(ScanPipeline, WarningsArriveRightAfterTheirPhase) {
    // A linked plug-in folder warns in phase 4; a missing custom Adobe folder warns in phase 8.
    testing::makeDirs(home / "elsewhere");
    testing::makeSymlink(home / "elsewhere", home / "Library/Audio/Plug-Ins/VST3");
    auto findings = run({{home / "missing-cache", AdobeCacheType::premiereMedia}});
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(progressTexts(), kPhaseTexts);

    const long phase4 = indexOf("P:" + kPhaseTexts[3]), phase5 = indexOf("P:" + kPhaseTexts[4]);
    const long pluginWarning = indexOf("W:Skipped linked plugin location: " + (home / "Library/Audio/Plug-Ins/VST3"));
    ASSERT_GE(pluginWarning, 0) << ::testing::PrintToString(events);
    EXPECT_GT(pluginWarning, phase4);
    EXPECT_LT(pluginWarning, phase5);

    const long phase8 = indexOf("P:" + kPhaseTexts[7]);
    ASSERT_NE(events.back().rfind("W:", 0), std::string::npos) << ::testing::PrintToString(events);
    EXPECT_NE(events.back().find(home / "missing-cache"), std::string::npos);
    EXPECT_GT(static_cast<long>(events.size()) - 1, phase8);
}

TEST_F(ScanPipeline, PluginWarningsAlsoReachTheLeftoverPhase) {
    // An orphaned leftover folder is offered while the plug-in phase is quiet ...
    const std::string leftover = home / "Library/Caches/com.uaudio.ua-connect";
    testing::makeAllocatedFile(leftover + "/data.bin", 8192);
    auto quiet = run();
    ASSERT_EQ(std::count_if(quiet.begin(), quiet.end(), [&](const FolderItem& f) { return f.path == leftover; }), 1)
        << ::testing::PrintToString(events);

    // ... and held back, with the leftover phase's own warning, once the plug-in phase warns.
    events.clear();
    testing::makeDirs(home / "elsewhere");
    testing::makeSymlink(home / "elsewhere", home / "Library/Audio/Plug-Ins/VST3");
    auto warned = run();
    EXPECT_EQ(std::count_if(warned.begin(), warned.end(), [&](const FolderItem& f) { return f.path == leftover; }), 0);
    const long phase5 = indexOf("P:" + kPhaseTexts[4]), phase6 = indexOf("P:" + kPhaseTexts[5]);
    const long skipped = indexOf(
        "W:Possible plugin leftover checks were skipped because some plugin or application locations could not be "
        "inspected. No absence of an owner is assumed.");
    ASSERT_GE(skipped, 0) << ::testing::PrintToString(events);
    EXPECT_GT(skipped, phase5);
    EXPECT_LT(skipped, phase6);
}

TEST_F(ScanPipeline, SamePathFromTwoPhasesIsKeptTwice) {
    // A custom Adobe folder that is also the npm cache: phase 2 and phase 8 both report it.
    testing::makeDirs(home / ".npm/_cacache");
    testing::makeAllocatedFile(home / ".npm/_cacache/media.cfa", 8192);
    auto findings = run({{home / ".npm/_cacache", AdobeCacheType::premiereMedia}});
    long count = std::count_if(findings.begin(), findings.end(),
                               [&](const FolderItem& f) { return f.path == home / ".npm/_cacache"; });
    EXPECT_EQ(count, 2) << ::testing::PrintToString(events);
}

}  // namespace
}  // namespace klarvesta
