// The leftover scan: candidate rules, owners, the skip warning and the folder checks.
#include <gtest/gtest.h>

#include "discovery/PluginLeftoverScanner.h"
#include "model/FileSnapshot.h"
#include "support/Fixture.h"
#include "support/PluginFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::makeApplication;
using testing::makeDirs;
using testing::makeSymlink;
using testing::TempDir;
using testing::writeFile;

// True only when a result type has an installedIdentities member; the static_assert below uses it
// so the check fails at compile time rather than at run time.
template <typename Result>
concept HasInstalledIdentities = requires(Result result) { result.installedIdentities; };

const std::string kUAConnectCache = "Library/Caches/com.uaudio.ua-connect";
const std::string kVirtuLogs = "Library/Logs/Slate Digital Virtu";
const std::string kSlateConnectCache = "Library/Caches/com.slatedigital.connect";
const std::string kTHUCache = "Library/Caches/TH-U Slate";
// When the owner search is incomplete, this warning comes first and no items are given; inventory
// warnings may follow it, but plugin-walk warnings do not.
const std::string kSkipWarning =
    "Possible plugin leftover checks were skipped because some plugin or application locations could not be "
    "inspected. No absence of an owner is assumed.";

// Expected subtitle of a finding; word is "cache" or "log" according to the kind of folder the
// rule matched.
std::string subtitle(const std::string& word) {
    return "Matched a product-specific " + word +
           " path. No matching plugin or companion app was found in the standard locations checked. Related vendor "
           "plugins also prevent this suggestion. Custom plugin locations or apps elsewhere may still use these "
           "files; inspect before removal. Preset, license, sample-library, and shared support folders are "
           "excluded.";
}

// Vendor and version are fixed placeholders, so any ownership match in these tests can come only
// from the product name or the bundle identifier.
AudioPluginMetadata plugin(const std::string& product, std::optional<std::string> identifier) {
    AudioPluginMetadata metadata;
    metadata.product = product;
    metadata.vendor = "Unknown vendor";
    metadata.version = "Unknown";
    metadata.bundleIdentifier = std::move(identifier);
    return metadata;
}

// A home folder and a system root with the scan's environment over them.
struct LeftoverTree {
    PluginLeftoverEnvironment environment() const {
        // Applications are searched in the root folder first, then in home; the shared Library is
        // the one under root.
        return {home.path(), root / "Library", {root / "Applications", home / "Applications"}};
    }
    // One allocated data.bin gives the folder a nonzero measured size; an empty folder gives no
    // finding.
    void makeLeftover(const std::string& relative, std::int64_t bytes = 4096) const {
        makeAllocatedFile(home / (relative + "/data.bin"), bytes);
    }
    // With no arguments, the scan sees no plugins and no warnings from the plugin walk.
    DiscoveryResult scan(const std::vector<AudioPluginMetadata>& plugins = {},
                         const std::vector<std::string>& pluginWarnings = {}) const {
        return PluginLeftoverScanner::scan(pluginWarnings, plugins, environment(), fs::MountTable::read());
    }
    // Names are kept in result order, so comparisons against them also check the order of
    // findings.
    static std::vector<std::string> names(const DiscoveryResult& result) {
        std::vector<std::string> out;
        for (const auto& item : result.items) out.push_back(item.name);
        return out;
    }

    TempDir home;
    TempDir root;
};

// Each test gets its own fresh home and root through LeftoverTree.
class LeftoverScan : public ::testing::Test, public LeftoverTree {};

TEST_F(LeftoverScan, OrphanedFoldersBecomeFindings) {
    makeLeftover(kUAConnectCache, 4096);
    // At 16384 bytes the logs folder is larger than the 4096-byte cache, which decides the order
    // checked below.
    makeLeftover(kVirtuLogs, 16384);

    auto result = scan();

    EXPECT_TRUE(result.warnings.empty());
    // The leftover search reports no installed identities: its result type has no place for them.
    static_assert(!HasInstalledIdentities<decltype(result)>);
    ASSERT_EQ(result.items.size(), 2u);
    // Findings come out largest first: 16384 bytes of logs before 4096 bytes of cache.
    const FolderItem& logs = result.items[0];  // larger first
    EXPECT_EQ(logs.name, "Slate Digital Virtu \u2014 Possible Leftover Logs");
    EXPECT_EQ(logs.subtitle, subtitle("log"));
    const FolderItem& cache = result.items[1];
    EXPECT_EQ(cache.name, "UA Connect \u2014 Possible Leftover Cache");
    EXPECT_EQ(cache.subtitle, subtitle("cache"));
    EXPECT_EQ(cache.path, home / kUAConnectCache);
    // The size is the allocated size of the file on disk, not the 4096 bytes it was asked to hold.
    EXPECT_EQ(cache.size, testing::allocatedBytes(home / (kUAConnectCache + "/data.bin")));
    EXPECT_EQ(cache.snapshot, FileSnapshot::capture(cache.path));
    EXPECT_EQ(cache.category, CleanupCategory::pluginLeftovers);
    EXPECT_EQ(cache.safetyTier, SafetyTier::caution);
    EXPECT_EQ(cache.kind, FindingKind::pluginLeftover);
    EXPECT_FALSE(cache.isSelected || cache.requiresSudo || cache.recreateFolderAfterDelete);
    EXPECT_FALSE(cache.audioPlugin || cache.removalRestriction || cache.cliCommand);
    ASSERT_TRUE(cache.pluginLeftover);
    // The context records the rule id and the exact environment of the scan, which is what a later
    // revalidate compares against.
    EXPECT_EQ(*cache.pluginLeftover, (PluginLeftoverContext{"ua-connect-cache-v1", environment()}));
}

// Each case builds a fresh tree with the same three leftovers (UA Connect and TH-U at 4096 bytes,
// Slate Digital Connect at 8192) and lists which findings must survive.
TEST(LeftoverOwners, AnInstalledOwnerRemovesTheSuggestion) {
    struct Case {
        const char* label;
        std::function<void(const LeftoverTree&)> install;
        std::vector<AudioPluginMetadata> plugins;
        std::vector<std::string> remaining;
    };
    const std::string ua = "UA Connect \u2014 Possible Leftover Cache";
    const std::string thu = "TH-U Slate \u2014 Possible Leftover Cache";
    const std::string slate = "Slate Digital Connect \u2014 Possible Leftover Cache";
    const std::vector<Case> cases = {
        {"nothing installed", [](const LeftoverTree&) {}, {}, {slate, thu, ua}},
        {"application identifier in another letter case",
         [](const LeftoverTree& t) {
             // The identifier differs from the vendor prefix only in letter case and still removes
             // the UA suggestion, so identifiers are compared without regard to case.
             makeApplication(t.root / "Applications/Console.app", "COM.UAudio.Console", std::nullopt);
         },
         {},
         {slate, thu}},
        {"application file name",
         [](const LeftoverTree& t) {
             makeApplication(t.home / "Applications/UA Connect.app", std::nullopt, std::nullopt);
         },
         {},
         {slate, thu}},
        {"application bundle name",
         [](const LeftoverTree& t) {
             // The bundle name, written with dots, still matches UA Connect, while the identifier
             // and the file name are unrelated; the app also sits one folder below Applications.
             makeApplication(t.root / "Applications/Tools/Client.app", "org.other", "U.A. Connect");
         },
         {},
         {slate, thu}},
        {"plug-in of the vendor, whatever product",
         [](const LeftoverTree&) {},
         {plugin("Something Else", "com.uaudio.plugin.x")},
         {slate, thu}},
        {"plug-in product name", [](const LeftoverTree&) {}, {plugin("TH-U", std::nullopt)}, {slate, ua}},
        {"shared owners: the Virtu application protects the Connect cache",
         [](const LeftoverTree& t) {
             // Owners can be shared: a Virtu application, its name in capitals, removes the Slate
             // Digital Connect cache suggestion.
             makeApplication(t.root / "Applications/Slate Digital VIRTU.app", std::nullopt, std::nullopt);
         },
         {},
         {thu, ua}},
        {"prefix without its dot does not match",
         [](const LeftoverTree& t) { makeApplication(t.root / "Applications/X.app", "com.uaudiox.app", std::nullopt); },
         {plugin("Y", "com.overloud.thux.y")},
         {slate, thu, ua}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LeftoverTree tree;
        tree.makeLeftover(kUAConnectCache);
        tree.makeLeftover(kSlateConnectCache, 8192);
        tree.makeLeftover(kTHUCache);
        // Owners are installed after the leftovers are planted and before the scan, so every case
        // scans the same three folders.
        c.install(tree);
        auto result = tree.scan(c.plugins);
        // No case here produces a warning: a found owner silently removes a suggestion.
        EXPECT_TRUE(result.warnings.empty());
        EXPECT_EQ(LeftoverTree::names(result), c.remaining);
    }
}

TEST_F(LeftoverScan, NoRuleFolderMeansNoWarningsEither) {
    // A linked application folder and a plugin-walk warning would normally skip everything, but
    // with no folder matching any rule there is nothing to skip and nothing to warn about.
    makeSymlink(home / "Documents", root / "Applications/Not An App");
    makeDirs(home / "Documents");
    makeDirs(home / "Library/Caches/com.other.cache");
    auto result = scan({}, {"Could not read plugin subfolder: /x"});
    EXPECT_TRUE(result.items.empty());
    EXPECT_TRUE(result.warnings.empty());
}

TEST_F(LeftoverScan, IncompleteOwnerSearchSkipsEverything) {
    makeLeftover(kUAConnectCache);
    // A plugin-walk warning alone suppresses every finding; only the skip warning is reported, not
    // the walk's own text.
    auto withPluginWarning = scan({}, {"Skipped linked plugin location: /x"});
    EXPECT_TRUE(withPluginWarning.items.empty());
    EXPECT_EQ(withPluginWarning.warnings, std::vector<std::string>{kSkipWarning});  // walk warnings not repeated

    makeDirs(home / "target");
    std::vector<std::string> expected = {kSkipWarning};
    // Seven linked application folders are made, but the expectation stops growing at six entries,
    // so after the skip warning only the first five link warnings are reported.
    for (char c = 'a'; c < 'a' + 7; ++c) {
        std::string link = root / (std::string("Applications/link-") + c);
        makeSymlink(home / "target", link);
        if (expected.size() < 6) expected.push_back("Linked application folder was not followed: " + link);
    }
    auto withInventoryWarnings = scan();
    EXPECT_TRUE(withInventoryWarnings.items.empty());
    EXPECT_EQ(withInventoryWarnings.warnings, expected);
}

TEST_F(LeftoverScan, ProtectedFoldersAreLeftWithAWarning) {
    makeLeftover(kUAConnectCache);
    // "Factory Presets.txt" makes the UA cache protected, and the alias link below does the same
    // for the Virtu logs; only the TH-U cache stays a finding.
    writeFile(home / (kUAConnectCache + "/Factory Presets.txt"), "x");
    makeLeftover(kVirtuLogs);
    makeSymlink(home / (kVirtuLogs + "/data.bin"), home / (kVirtuLogs + "/alias"));
    makeLeftover(kTHUCache);

    auto result = scan();

    EXPECT_EQ(names(result), std::vector<std::string>{"TH-U Slate \u2014 Possible Leftover Cache"});
    const std::string suffix = " contains protected content, links, or unreadable files.";
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"Left untouched: " + home / kVirtuLogs + suffix,
                                                         "Left untouched: " + home / kUAConnectCache + suffix}));
}

TEST_F(LeftoverScan, FoldersThatAreNotPlainSilentlyGiveNothing) {
    // An empty folder, a plain file where the folder should be, and a symlink standing for the
    // folder each give neither a finding nor a warning, unlike protected content.
    makeDirs(home / kUAConnectCache);  // empty: 0 bytes
    writeFile(home / kVirtuLogs, "a file where the folder should be");
    makeAllocatedFile(home / "elsewhere/data.bin", 4096);
    makeDirs(home / "Library/Caches");
    makeSymlink(home / "elsewhere", home / kTHUCache);
    auto result = scan();
    EXPECT_TRUE(result.items.empty());
    EXPECT_TRUE(result.warnings.empty());
}

// The finding's path uses the resolved home, while the stored environment keeps the linked home
// exactly as it was passed in.
TEST_F(LeftoverScan, ALinkedHomeIsResolvedFirst) {
    makeLeftover(kUAConnectCache);
    TempDir links;
    makeSymlink(home.path(), links / "home");
    PluginLeftoverEnvironment linked = environment();
    linked.homePath = links / "home";
    auto result = PluginLeftoverScanner::scan({}, {}, linked, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].path, home / kUAConnectCache);
    EXPECT_EQ(result.items[0].pluginLeftover->environment, linked);
}

}  // namespace
}  // namespace klarvesta
