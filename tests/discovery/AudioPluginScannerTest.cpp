// The walk over the plug-in folders and the findings it builds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "discovery/AudioPluginScanner.h"
#include "discovery/AudioPluginScannerInternal.h"
#include "model/AllocatedSize.h"
#include "model/FileSnapshot.h"
#include "platform/Paths.h"
#include "support/ChildProcess.h"
#include "support/Fixture.h"
#include "support/PluginFixtures.h"

namespace klarvesta {
namespace {

using testing::makeBundle;
using testing::makeDirs;
using testing::makeSymlink;
using testing::stringDictionary;
using testing::TempDir;
using testing::withComponents;

// Every finding's subtitle starts with this text, and the notes checked further down are appended
// after it.
const std::string kBaseSubtitle =
    "Installed plugin bundle. Existing projects may require this exact format and version.";

// home and root are fresh temporary folders that stand in for the user's home and the system root,
// so each walk sees only the bundles a test creates.
class AudioPluginWalk : public ::testing::Test {
protected:
    std::string userFolder(const std::string& relative) const { return home / ("Library/Audio/Plug-Ins/" + relative); }
    std::string sharedFolder(const std::string& relative) const {
        return root / ("Library/Audio/Plug-Ins/" + relative);
    }
    // The shared folders are derived from root/Library, which matches what locations builds from
    // "/Library" in the test below.
    std::vector<audio_plugin::Location> fixtureLocations() const {
        return audio_plugin::locations(home.path(), root / "Library");
    }
    // The vendor is declared, so it is never inferred, and each identifier gives a distinct bundle
    // key.
    static plist::Value info(const std::string& name, const std::string& identifier) {
        return stringDictionary(
            {{"CFBundleName", name}, {"CFBundleIdentifier", identifier}, {"CFBundleVendor", "Acme"}});
    }
    // Sorted, so the tests can compare identities without depending on walk order.
    static std::vector<std::string> products(const std::vector<AudioPluginMetadata>& identities) {
        std::vector<std::string> out;
        for (const auto& m : identities) out.push_back(m.product);
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir home;
    TempDir root;
};

TEST_F(AudioPluginWalk, LocationsAreTheUserFoldersThenTheSharedOnes) {
    auto locations = audio_plugin::locations("/Users/a", "/Library");
    // Four user folders come first, then the same four under the shared Library. Each entry pairs
    // a folder with one format and with whether it is shared.
    const std::vector<audio_plugin::Location> expected = {
        {"/Users/a/Library/Audio/Plug-Ins/Components", AudioPluginFormat::au, false},
        {"/Users/a/Library/Audio/Plug-Ins/VST", AudioPluginFormat::vst2, false},
        {"/Users/a/Library/Audio/Plug-Ins/VST3", AudioPluginFormat::vst3, false},
        {"/Users/a/Library/Application Support/Avid/Audio/Plug-Ins", AudioPluginFormat::aax, false},
        {"/Library/Audio/Plug-Ins/Components", AudioPluginFormat::au, true},
        {"/Library/Audio/Plug-Ins/VST", AudioPluginFormat::vst2, true},
        {"/Library/Audio/Plug-Ins/VST3", AudioPluginFormat::vst3, true},
        {"/Library/Application Support/Avid/Audio/Plug-Ins", AudioPluginFormat::aax, true},
    };
    EXPECT_EQ(locations, expected);
}

TEST_F(AudioPluginWalk, FindsBundlesOfTheFolderFormatOnly) {
    // Besides the nesting, the bundles differ in size, so this one, at 8192 bytes, must come first
    // in the items.
    makeBundle(userFolder("VST3/Acme/Deep/Synth.vst3"), info("Synth", "com.acme.synth"), 8192, plist::Format::binary);
    // The upper-case extension still counts as VST3.
    makeBundle(userFolder("VST3/Verb.VST3"), info("Verb", "com.acme.verb"), 4096, plist::Format::xml);
    // Bundles inside a non-plugin bundle, a hidden folder or a bundle of another format are never
    // reached. A bundle of the wrong format in this folder is ignored.
    makeBundle(userFolder("VST3/Presets.bundle/Hidden.vst3"), info("InBundle", "com.acme.inbundle"));
    makeBundle(userFolder("VST3/.hidden/Hidden.vst3"), info("InHidden", "com.acme.inhidden"));
    makeBundle(userFolder("VST3/Wrong.component"), info("WrongFormat", "com.acme.wrong"));
    makeBundle(userFolder("Components/Foo.vst3/Inner.component"), info("InForeign", "com.acme.inforeign"));
    makeBundle(sharedFolder("Components/Shared.component"), info("Shared", "com.acme.shared"));
    makeBundle(root / "Library/Application Support/Avid/Audio/Plug-Ins/Pro.aaxplugin", info("Pro", "com.acme.pro"));
    // A plain file with the right extension is not a bundle and is skipped without a warning.
    testing::writeFile(userFolder("VST3/readme.vst3"), "a file, not a bundle");
    makeSymlink(userFolder("VST3/Verb.VST3"), userFolder("VST3/Linked.vst3"));
    // Only the link with the folder's own extension produces a warning; the .component link in a
    // VST3 folder is passed over silently.
    makeSymlink(userFolder("VST3/Verb.VST3"), userFolder("VST3/Linked.component"));

    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());

    EXPECT_EQ(result.warnings,
              std::vector<std::string>{"Skipped linked plugin bundle: " + userFolder("VST3/Linked.vst3")});
    EXPECT_EQ(products(result.installedIdentities), (std::vector<std::string>{"Pro", "Shared", "Synth", "Verb"}));
    ASSERT_EQ(result.items.size(), 4u);
    EXPECT_EQ(result.items[0].path, userFolder("VST3/Acme/Deep/Synth.vst3"));  // largest first
    EXPECT_EQ(result.items[0].name, "Synth \u2014 VST3");
    for (const auto& item : result.items) {
        SCOPED_TRACE(item.path);
        EXPECT_EQ(item.category, CleanupCategory::dormantPlugins);
        EXPECT_EQ(item.safetyTier, SafetyTier::caution);
        EXPECT_EQ(item.kind, FindingKind::installedPlugin);
        EXPECT_EQ(item.subtitle, kBaseSubtitle);
        EXPECT_FALSE(item.isSelected);
        EXPECT_FALSE(item.recreateFolderAfterDelete);
        EXPECT_FALSE(item.requiresSudo);
        // The size is the allocated size of the whole bundle, and each snapshot is taken on the
        // bundle path.
        EXPECT_EQ(item.size, allocatedSize(item.path).bytes);
        EXPECT_EQ(item.snapshot, FileSnapshot::capture(item.path));
        ASSERT_TRUE(item.audioPlugin);
        // With distinct identifiers and no shared name, each finding forms a group of its own and
        // keeps its own bundle key.
        EXPECT_EQ(item.audioPlugin->resolvedGroupKey, item.audioPlugin->bundleGroupKey());
        // A finding counts as shared exactly when its path is not under the home folder.
        EXPECT_EQ(item.audioPlugin->isShared, !paths::isSameOrBelow(item.path, home.path()));
    }
    auto aax = std::find_if(result.items.begin(), result.items.end(),
                            [](const FolderItem& i) { return i.name == "Pro \u2014 AAX"; });
    ASSERT_NE(aax, result.items.end());
    EXPECT_EQ(aax->audioPlugin->format, AudioPluginFormat::aax);
}

TEST_F(AudioPluginWalk, EqualSizesAreOrderedByPath) {
    // All three have the same size, including one from a user folder, so ascending path order is
    // the only thing that decides their order.
    makeBundle(sharedFolder("VST3/B.vst3"), info("B", "com.acme.b"), 4096);
    makeBundle(sharedFolder("VST3/A.vst3"), info("A", "com.acme.a"), 4096);
    makeBundle(userFolder("VST3/C.vst3"), info("C", "com.acme.c"), 4096);
    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 3u);
    std::vector<std::string> paths;
    for (const auto& item : result.items) paths.push_back(item.path);
    std::vector<std::string> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(paths, sorted);
}

TEST_F(AudioPluginWalk, LinkedLocationIsSkippedWithAWarning) {
    makeBundle(root / "elsewhere/Real.vst3", info("Real", "com.acme.real"));
    makeDirs(home / "Library/Audio/Plug-Ins");
    makeSymlink(root / "elsewhere", userFolder("VST3"));
    makeBundle(sharedFolder("VST3/Shared.vst3"), info("Shared", "com.acme.shared"));

    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    // The linked user VST3 folder is not entered at all, so Real is never found, while the shared
    // folder is still walked.
    EXPECT_EQ(result.warnings, std::vector<std::string>{"Skipped linked plugin location: " + userFolder("VST3")});
    EXPECT_EQ(products(result.installedIdentities), std::vector<std::string>{"Shared"});
}

// The walk takes entries as a last-in, first-out work list fed with each listing would: the
// last name first, and a subfolder's entries before the entries listed before it.
TEST_F(AudioPluginWalk, EntriesAreTakenLastNameFirstAndSubfoldersAtOnce) {
    makeBundle(userFolder("VST3/A.vst3"), info("A", "com.acme.a"));
    makeBundle(userFolder("VST3/B/B1.vst3"), info("B1", "com.acme.b1"));
    makeBundle(userFolder("VST3/B/B2.vst3"), info("B2", "com.acme.b2"));
    makeBundle(userFolder("VST3/C.vst3"), info("C", "com.acme.c"));
    makeSymlink(userFolder("VST3/A.vst3"), userFolder("VST3/A2.vst3"));
    makeSymlink(userFolder("VST3/C.vst3"), userFolder("VST3/Z.vst3"));

    // If the listing runs A.vst3, A2.vst3, B, C.vst3, Z.vst3, then Z is taken first and warned
    // about, then C, then B, whose B2 and B1 come before A2 and A. That gives the product order
    // and the warning order checked below.
    auto result = audio_plugin::scan(fixtureLocations(), false, fs::MountTable::read());

    std::vector<std::string> found;
    for (const auto& identity : result.installedIdentities) found.push_back(identity.product);
    EXPECT_EQ(found, (std::vector<std::string>{"C", "B2", "B1", "A"}));
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"Skipped linked plugin bundle: " + userFolder("VST3/Z.vst3"),
                                                         "Skipped linked plugin bundle: " + userFolder("VST3/A2.vst3")}));
}

// Another file system mounted inside a plug-in folder is not entered: its bundles stay unseen and
// the folder is reported as one the walk could not read. A bundle that is itself a mount point is
// not read either, and is reported the same way: whether it is an installed owner is unknown.
TEST_F(AudioPluginWalk, AMountedSubfolderIsNotEnteredAndIsReported) {
    makeBundle(root / "elsewhere/Mounted.vst3", info("Mounted", "com.acme.mounted"));
    makeBundle(root / "bundle", info("Whole", "com.acme.whole"));
    makeBundle(userFolder("VST3/Own.vst3"), info("Own", "com.acme.own"));
    makeDirs(userFolder("VST3/Vendor"));
    makeDirs(userFolder("VST3/Whole.vst3"));

    const std::string vendor = userFolder("VST3/Vendor");
    const std::string whole = userFolder("VST3/Whole.vst3");
    const std::string vst3 = userFolder("VST3");
    // The lambda runs in its own mount namespace and reports a failure as a non-empty message. An
    // empty string means every check passed.
    KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
        if (auto error = testing::bindMount(root / "elsewhere", vendor); !error.empty()) return error;
        if (auto error = testing::bindMount(root / "bundle", whole); !error.empty()) return error;
        auto result = audio_plugin::scan({{vst3, AudioPluginFormat::vst3, false}}, false, fs::MountTable::read());
        std::string found;
        for (const auto& identity : result.installedIdentities) found += identity.product + " ";
        std::string warnings;
        for (const auto& warning : result.warnings) warnings += warning + "; ";
        if (found != "Own ") return "found: " + found;
        const std::string unread = "Could not read plugin subfolder: ";
        // Whole.vst3 is reported before Vendor because the later name is taken first. Both mounted
        // paths produce the same unreadable-subfolder warning.
        if (warnings != unread + whole + "; " + unread + vendor + "; ") return "warnings: " + warnings;
        return "";
    });
}

TEST_F(AudioPluginWalk, EachRealFolderIsVisitedOnce) {
    makeBundle(userFolder("VST3/Vendor/Synth.vst3"), info("Synth", "com.acme.synth"));
    auto locations = fixtureLocations();
    // The user's VST3 folder is listed twice, and a folder below it is listed separately. All
    // three reach the same Synth bundle, yet it must appear only once.
    locations.push_back(locations[2]);  // the user's VST3 folder again
    locations.push_back({userFolder("VST3/Vendor"), AudioPluginFormat::vst3, false});
    auto result = audio_plugin::scan(locations, true, fs::MountTable::read());
    EXPECT_EQ(result.installedIdentities.size(), 1u);
    EXPECT_EQ(result.items.size(), 1u);
}

TEST_F(AudioPluginWalk, WithoutItemsNothingIsMeasuredButIdentitiesAndWarningsStay) {
    makeBundle(userFolder("Components/One.component"), info("One", "com.acme.one"));
    makeBundle(userFolder("Components/Two.component"), info("Two", "com.acme.two"));
    makeBundle(userFolder("Components/Three.component"), info("Three", "com.acme.three"));
    makeSymlink(userFolder("Components/One.component"), userFolder("Components/Four.component"));

    auto full = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    // Passing false skips building items and measuring them, but the identities and warnings must
    // match the full run exactly, including the link warning for Four.
    auto bare = audio_plugin::scan(fixtureLocations(), false, fs::MountTable::read());
    EXPECT_EQ(full.items.size(), 3u);
    EXPECT_TRUE(bare.items.empty());
    EXPECT_EQ(bare.installedIdentities, full.installedIdentities);
    EXPECT_EQ(bare.installedIdentities.size(), 3u);
    EXPECT_EQ(bare.warnings, full.warnings);
    EXPECT_EQ(bare.warnings.size(), 1u);
}

TEST_F(AudioPluginWalk, EmptyBundleIsAnIdentityWithoutFinding) {
    // A bundle with no information list and zero bytes still counts as installed: its product
    // comes from the stem and its format from the VST folder, but it yields no finding.
    makeBundle(userFolder("VST/Empty.vst"), std::nullopt, 0);
    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    EXPECT_TRUE(result.items.empty());
    ASSERT_EQ(result.installedIdentities.size(), 1u);
    EXPECT_EQ(result.installedIdentities[0].product, "Empty");
    EXPECT_EQ(result.installedIdentities[0].format, AudioPluginFormat::vst2);
}

TEST_F(AudioPluginWalk, AppleASAFBundlesAreLeftOutEntirely) {
    // ASAF is recognised once by the stem and once by the component name, and neither bundle
    // becomes an identity or a finding. Asafety is kept.
    makeBundle(userFolder("Components/ASAF Renderer.component"), info("Renderer", "com.apple.renderer"));
    makeBundle(userFolder("Components/Spatial.component"),
               withComponents(stringDictionary({}), {"Apple: ASAF Spatial"}));
    makeBundle(userFolder("Components/Asafety.component"), info("Asafety", "com.acme.asafety"));
    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    EXPECT_EQ(products(result.installedIdentities), std::vector<std::string>{"Asafety"});
    EXPECT_EQ(result.items.size(), 1u);
}

TEST_F(AudioPluginWalk, SubtitleNotesFollowTheMetadata) {
    // The vendor is inferred from the identifier because two components give no name parts, so
    // Multi gets both the component-count note and the inferred-publisher note.
    makeBundle(userFolder("Components/Multi.component"),
               withComponents(stringDictionary({{"CFBundleIdentifier", "com.acme.multi"}}), {"Acme: A", "Acme: B"}));
    // A single component supplies a declared vendor and product, so no note is added.
    makeBundle(userFolder("Components/Single.component"), withComponents(stringDictionary({}), {"Acme: Single"}));
    makeBundle(userFolder("Components/Bare.component"), std::nullopt);
    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    std::map<std::string, std::string> subtitles;
    for (const auto& item : result.items) subtitles[paths::lastComponent(item.path)] = item.subtitle;
    EXPECT_EQ(subtitles["Multi.component"], kBaseSubtitle +
                                                " Contains 2 Audio Unit components; removal affects the entire bundle."
                                                " Publisher is inferred from the bundle identifier.");
    EXPECT_EQ(subtitles["Single.component"], kBaseSubtitle);
    EXPECT_EQ(subtitles["Bare.component"],
              kBaseSubtitle + " Bundle metadata is missing or unreadable; verify this bundle in Finder.");
}

TEST_F(AudioPluginWalk, ModuleInformationOverridesOnlyInVST3Folders) {
    // The two audio module names trim to one, so "Synth" becomes the product and the factory
    // vendor replaces the default.
    const char* moduleInfo = R"({"Factory Info": {"Vendor": "Module Vendor"},
        "Classes": [{"Category": "Audio Module Class", "Name": " Synth "},
                    {"Category": "Audio Module Class", "Name": "Synth"}]})";
    makeBundle(userFolder("VST3/Mod.vst3"), std::nullopt);
    testing::writeModuleInfo(userFolder("VST3/Mod.vst3"), moduleInfo);
    makeBundle(userFolder("Components/Mod.component"), std::nullopt);
    testing::writeModuleInfo(userFolder("Components/Mod.component"), moduleInfo);

    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 2u);
    for (const auto& item : result.items) {
        SCOPED_TRACE(item.path);
        bool vst3 = item.audioPlugin->format == AudioPluginFormat::vst3;
        // The Audio Unit bundle ignores its module information, so its product falls back to the
        // stem "Mod".
        EXPECT_EQ(item.audioPlugin->product, vst3 ? "Synth" : "Mod");
        EXPECT_EQ(item.audioPlugin->vendor, vst3 ? "Module Vendor" : "Unknown vendor");
        // Module information does not count as an information list.
        EXPECT_EQ(item.subtitle,
                  kBaseSubtitle + " Bundle metadata is missing or unreadable; verify this bundle in Finder.");
    }
}

TEST_F(AudioPluginWalk, GroupsOneProductAcrossFormats) {
    // The VST3 and Audio Unit identifiers differ only in the last piece and share a bundle key.
    // The VST bundle has no identifier and joins through the declared name key acme:reverb.
    makeBundle(userFolder("VST3/Reverb.vst3"), info("Reverb", "com.acme.reverb.vst3"), 8192);
    makeBundle(sharedFolder("Components/Reverb.component"), info("Reverb", "com.acme.reverb.component"));
    makeBundle(userFolder("VST/Reverb.vst"),
               stringDictionary({{"CFBundleName", "Reverb"}, {"CFBundleVendor", "Acme"}}));
    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 3u);
    for (const auto& item : result.items) EXPECT_EQ(item.audioPlugin->resolvedGroupKey, "bundle:com.acme.reverb");
    // Group keys are set on the items only; the identity list keeps the metadata as read.
    for (const auto& identity : result.installedIdentities) EXPECT_FALSE(identity.resolvedGroupKey);
}

TEST_F(AudioPluginWalk, OddNamesAndSpecialFilesAreHandled) {
    // The stem bytes are not valid UTF-8 and must come back unchanged as the product.
    const std::string oddName = "Caf\xE9 \xFF.vst3";  // not UTF-8
    makeBundle(userFolder("VST3/" + oddName), std::nullopt);
    makeDirs(userFolder("VST3/Fifo.vst3/Contents/Resources"));
    // Both metadata files are FIFOs. The walk must still finish and treat them as missing
    // metadata, and the 4096-byte payload keeps the bundle a finding.
    ASSERT_EQ(::mkfifo(userFolder("VST3/Fifo.vst3/Contents/Info.plist").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(userFolder("VST3/Fifo.vst3/Contents/Resources/moduleinfo.json").c_str(), 0644), 0);
    testing::makeAllocatedFile(userFolder("VST3/Fifo.vst3/payload"), 4096);

    auto result = audio_plugin::scan(fixtureLocations(), true, fs::MountTable::read());

    EXPECT_EQ(products(result.installedIdentities), (std::vector<std::string>{"Caf\xE9 \xFF", "Fifo"}));
    ASSERT_EQ(result.items.size(), 2u);
    for (const auto& item : result.items)
        EXPECT_EQ(item.subtitle,
                  kBaseSubtitle + " Bundle metadata is missing or unreadable; verify this bundle in Finder.");
}

TEST_F(AudioPluginWalk, DiscoverUsesTheFixedLocations) {
    // Points the fixed user and shared locations at the two temporary folders for as long as this
    // object lives, so discover walks only what the test creates.
    testing::LocationsOverride fixed(home.path(), root.path());
    makeBundle(userFolder("VST3/Mine.vst3"), info("Mine", "com.acme.mine"));
    makeBundle(sharedFolder("VST3/Ours.vst3"), info("Ours", "com.acme.ours"));
    auto result = AudioPluginScanner::discover(fs::MountTable::read());
    ASSERT_EQ(result.items.size(), 2u);
    EXPECT_EQ(products(result.installedIdentities), (std::vector<std::string>{"Mine", "Ours"}));
    // Only the bundle under the shared root is marked shared.
    for (const auto& identity : result.installedIdentities) EXPECT_EQ(identity.isShared, identity.product == "Ours");
}

}  // namespace
}  // namespace klarvesta
