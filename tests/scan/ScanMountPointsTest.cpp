// The built-in scans look every location up in the mount table before they look at it: a
// location listed as a mount point is neither tested, measured nor made a finding. Simulator
// runtime images are mounted disk images, and are measured all the same.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScanFixtures.h"
#include "platform/MountTable.h"
#include "scan/Scanner.h"
#include "support/MountTables.h"

namespace klarvesta {
namespace {

using testing::kMiB;
using testing::makeFolderOfSize;
using testing::mountTableListing;
using testing::TempDir;


// The paths that the four built-in scans find with `mounts`, sorted.
std::vector<std::string> builtInFindings(const std::string& home, const fs::MountTable& mounts) {
    Scanner& scanner = Scanner::shared();
    std::vector<std::string> paths;
    for (const auto& found : {scanner.scanSafeCaches(home, mounts), scanner.scanDeveloperCaches(home, mounts),
                              scanner.scanSimulatorCaches(mounts), scanner.scanLargeApplicationData(home, mounts)})
        for (const auto& item : found) paths.push_back(item.path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ScanMountPoints, ALocationListedAsAMountPointGivesNoFinding) {
    TempDir home;
    TempDir root;
    testing::SystemRootOverride override(root.path());
    std::vector<std::string> locations = {
        home / ".npm/_cacache",                                           // a tool cache
        home / "Library/Caches/com.example.ShipIt",                       // an updater cache
        home / "Library/Android/sdk/ndk/25.1.8937393",                    // an older NDK
        home / "Library/Containers/app/Data/Library/Application Support/Big",  // application data
        root / "Library/Developer/CoreSimulator/Caches/dyld",             // the dyld cache
    };
    const std::string runtimeImage = root / "Library/Developer/CoreSimulator/Volumes/iOS_21A328";
    makeFolderOfSize(locations[0], kMiB);
    makeFolderOfSize(locations[1], 51 * kMiB);
    makeFolderOfSize(locations[2], kMiB);
    makeFolderOfSize(home / "Library/Android/sdk/ndk/26.1.10909125", kMiB);
    makeFolderOfSize(locations[3], 101 * kMiB);
    makeFolderOfSize(locations[4], kMiB);
    makeFolderOfSize(runtimeImage, kMiB);
    locations.push_back(runtimeImage);
    std::sort(locations.begin(), locations.end());

    ASSERT_EQ(builtInFindings(home.path(), mountTableListing({})), locations);
    for (const auto& mounted : locations) {
        std::vector<std::string> expected = locations;
        if (mounted != runtimeImage) std::erase(expected, mounted);
        EXPECT_EQ(builtInFindings(home.path(), mountTableListing({mounted})), expected) << mounted;
    }
}

}  // namespace
}  // namespace klarvesta
