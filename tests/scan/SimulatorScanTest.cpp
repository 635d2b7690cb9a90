/*
 * Runs scanSimulatorCaches against a temporary folder installed as the system root through
 * SystemRootOverride, and checks which findings come back for the simulator dyld cache and for the
 * runtime folders under Volumes. The dyld finding comes first, and runtime findings follow it.
 * Folders that measure zero bytes are left out, and so are links, which measure zero. The hidden
 * .DS_Store file is left out too. Each test makes its own root, so the override and the folders
 * end with the test.
 */
#include <gtest/gtest.h>

#include "ScanFixtures.h"
#include "scan/Scanner.h"

namespace klarvesta {
namespace {

using testing::ExpectedFinding;
using testing::kMiB;
using testing::makeFolderOfSize;
using testing::TempDir;

// Both paths are relative to the overridden root; kVolumes ends in a slash so an entry name can be
// appended directly.
const std::string kDyld = "Library/Developer/CoreSimulator/Caches/dyld";
const std::string kVolumes = "Library/Developer/CoreSimulator/Volumes/";
const std::string kRuntimeSubtitle = "Mounted simulator operating system image (manageable via Xcode Components).";

// The finding expected for one runtime folder: its name carries the folder name in brackets, and
// both final flags are false, where the dyld finding expects the last one true.
ExpectedFinding runtimeFinding(const TempDir& root, const std::string& entry, std::int64_t size) {
    return {"iOS Simulator Runtime (" + entry + ")", root / (kVolumes + entry), size, CleanupCategory::simulators,
            SafetyTier::developer, FindingKind::cache, kRuntimeSubtitle, false, false};
}

// An empty root gives an empty list, not an error.
TEST(SimulatorScan, MachineWithoutSimulatorFoldersGivesNothing) {
    TempDir root;
    testing::SystemRootOverride override(root.path());
    EXPECT_TRUE(Scanner::shared().scanSimulatorCaches(fs::MountTable::read()).empty());
}

TEST(SimulatorScan, DyldCacheAloneGivesOneRecreatedFinding) {
    TempDir root;
    testing::SystemRootOverride override(root.path());
    makeFolderOfSize(root / kDyld, 20 * kMiB);

    auto items = Scanner::shared().scanSimulatorCaches(fs::MountTable::read());

    ASSERT_EQ(items.size(), 1u);
    testing::expectFinding(items[0], ExpectedFinding{"Simulator dyld Shared Cache", root / kDyld, 20 * kMiB,
                                                     CleanupCategory::simulators, SafetyTier::developer,
                                                     FindingKind::cache,
                                                     "Dynamic linker cache generated for simulator runtimes.", false,
                                                     true});
}

TEST(SimulatorScan, RuntimeImagesFollowTheDyldCacheInListingOrder) {
    TempDir root;
    testing::SystemRootOverride override(root.path());
    makeFolderOfSize(root / kDyld, kMiB);
    makeFolderOfSize(root / (kVolumes + "iOS_22A3351"), 3 * kMiB);
    makeFolderOfSize(root / (kVolumes + "iOS_21A328"), 8 * kMiB);
    testing::makeDirs(root / (kVolumes + "iOS_20A360"));                        // 0 bytes
    testing::makeAllocatedFile(root / (kVolumes + ".DS_Store"), 4 * kMiB);      // hidden
    makeFolderOfSize(root / "elsewhere", kMiB);
    // The link points at a 1 MiB folder but measures 0, so it is dropped like the empty iOS_20A360
    // folder.
    testing::makeSymlink(root / "elsewhere", root / (kVolumes + "iOS_19A339"));  // a link measures 0

    auto items = Scanner::shared().scanSimulatorCaches(fs::MountTable::read());

    // Three findings: the dyld cache plus the two runtime folders with bytes; the empty folder,
    // .DS_Store and the link are gone.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "Simulator dyld Shared Cache");
    // iOS_21A328 comes before iOS_22A3351 although it was created after it.
    testing::expectFinding(items[1], runtimeFinding(root, "iOS_21A328", 8 * kMiB));
    testing::expectFinding(items[2], runtimeFinding(root, "iOS_22A3351", 3 * kMiB));
}

TEST(SimulatorScan, EmptyOrLinkedDyldCacheGivesNothing) {
    // Each variant gets a fresh root, and SCOPED_TRACE labels which one failed.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "link" : "empty folder");
        TempDir root;
        testing::SystemRootOverride override(root.path());
        if (linked) {
            makeFolderOfSize(root / "elsewhere", kMiB);
            testing::makeSymlink(root / "elsewhere", root / kDyld);
        } else {
            testing::makeDirs(root / kDyld);
        }
        // A runtime folder is present so the test shows that only the dyld finding is dropped,
        // while runtimes are still reported.
        makeFolderOfSize(root / (kVolumes + "iOS_21A328"), kMiB);

        EXPECT_EQ(testing::namesOf(Scanner::shared().scanSimulatorCaches(fs::MountTable::read())),
                  std::vector<std::string>{"iOS Simulator Runtime (iOS_21A328)"});
    }
}

}  // namespace
}  // namespace klarvesta
