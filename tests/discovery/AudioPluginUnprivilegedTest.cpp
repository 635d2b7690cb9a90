// Permission cases of the plug-in walk; they run under an unprivileged user id.
#include <gtest/gtest.h>

#include "discovery/AudioPluginScannerInternal.h"
#include "support/Fixture.h"
#include "support/PluginFixtures.h"

namespace klarvesta {
namespace {

using testing::makeAllocatedFile;
using testing::makeBundle;
using testing::runningAsRoot;
using testing::setMode;
using testing::stringDictionary;
using testing::TempDir;

plist::Value info(const std::string& identifier) { return stringDictionary({{"CFBundleIdentifier", identifier}}); }

TEST(UnprivilegedAudioPluginWalk, RequiresSudoWhenTheParentIsNotWritable) {
    // Root passes the permission checks that these cases rely on, so the test stops at once rather
    // than pass or fail for the wrong reason.
    ASSERT_FALSE(runningAsRoot());
    TempDir home, root;
    makeBundle(root / "Library/Audio/Plug-Ins/VST3/Locked.vst3", info("com.acme.locked"));
    makeBundle(home / "Library/Audio/Plug-Ins/VST3/Mine.vst3", info("com.acme.mine"));
    // Mode 0555 leaves the shared VST3 folder readable but not writable, so Locked.vst3 can be
    // found yet not removed by this user; the home folder keeps its write bit.
    setMode(root / "Library/Audio/Plug-Ins/VST3", 0555);

    auto result = audio_plugin::scan(audio_plugin::locations(home.path(), root / "Library"), true, fs::MountTable::read());

    ASSERT_EQ(result.items.size(), 2u);
    // The shared bundle under root must report requiresSudo true and the home bundle false, so
    // each item's flag equals its isShared.
    for (const auto& item : result.items) EXPECT_EQ(item.requiresSudo, item.audioPlugin->isShared) << item.path;
}

TEST(UnprivilegedAudioPluginWalk, UnreadableFoldersGiveWarningsAndTheWalkGoesOn) {
    ASSERT_FALSE(runningAsRoot());
    TempDir home, root;
    const std::string components = home / "Library/Audio/Plug-Ins/Components";
    const std::string vendor = root / "Library/Audio/Plug-Ins/VST3/Vendor";
    makeBundle(components + "/Hidden.component", info("com.acme.hidden"));
    makeBundle(vendor + "/Hidden.vst3", info("com.acme.hidden3"));
    makeBundle(root / "Library/Audio/Plug-Ins/VST3/Visible.vst3", info("com.acme.visible"));
    // Mode 0 on a whole location and mode 0 on a subfolder below one give two different warnings:
    // the location's carries the system error text, the subfolder's only its path.
    setMode(components, 0);
    setMode(vendor, 0);

    auto result = audio_plugin::scan(audio_plugin::locations(home.path(), root / "Library"), false, fs::MountTable::read());

    EXPECT_EQ(result.warnings,
              (std::vector<std::string>{"Could not read plugin location: " + components + ". Permission denied",
                                        "Could not read plugin subfolder: " + vendor}));
    // Both Hidden bundles go unlisted while Visible.vst3 in the same shared VST3 folder is still
    // read, so one identity is left.
    ASSERT_EQ(result.installedIdentities.size(), 1u);
    EXPECT_EQ(result.installedIdentities[0].bundleIdentifier, "com.acme.visible");
}

TEST(UnprivilegedAudioPluginWalk, PartialSizeIsNotedInTheSubtitle) {
    ASSERT_FALSE(runningAsRoot());
    TempDir home;
    const std::string bundle = home / "Library/Audio/Plug-Ins/VST/Partial.vst";
    makeBundle(bundle, info("org.acme.partial"), 8192);
    makeAllocatedFile(bundle + "/Contents/Locked/more.bin", 8192);
    // The Locked folder is made unreadable after more.bin is written, so its 8192 bytes cannot be
    // counted.
    setMode(bundle + "/Contents/Locked", 0);

    // home/none is never created, so only the home locations contribute a bundle.
    auto result = audio_plugin::scan(audio_plugin::locations(home.path(), home / "none"), true, fs::MountTable::read());

    ASSERT_EQ(result.items.size(), 1u);
    // The size sums the allocated bytes of the files that could be read, the payload and
    // Info.plist, and leaves out more.bin.
    EXPECT_EQ(result.items[0].size, testing::allocatedBytes(bundle + "/Contents/MacOS/payload") +
                                        testing::allocatedBytes(bundle + "/Contents/Info.plist"));
    EXPECT_EQ(result.items[0].subtitle,
              "Installed plugin bundle. Existing projects may require this exact format and version."
              " Publisher is inferred from the bundle identifier. Size is partial: some files could not be read.");
}

}  // namespace
}  // namespace klarvesta
