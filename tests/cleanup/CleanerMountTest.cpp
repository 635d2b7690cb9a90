// Bind mounts of the same disk share its device number; the engine must still see them as
// other file systems: it never removes through one, inside or onto a target. Each case runs
// in a private mount namespace, so the mounts vanish with the child that made them.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Removal.h"
#include "platform/RemovalTarget.h"
#include "support/ChildProcess.h"
#include "support/CleanupFixtures.h"
#include "support/TreeListing.h"

namespace klarvesta {
namespace {

using testing::CleanerTest;

// A mount inside a target already makes its fresh measurement incomplete, which refuses it
// before the removal is reached; a target that is itself a mount point measures completely and
// is refused by the removal.
constexpr const char* kIncompleteMeasurement = "Some files could not be inspected. Check permissions and rescan.";

// "" when the run refused the one finding for the mount and left the outside folder as it was.
std::string refusedAndUntouched(const CleanupResult& result, const std::string& expectedReason,
                                const std::string& outside, const std::string& before) {
    if (result.succeededCount != 0 || result.errors.size() != 1)
        return "the finding was not refused: " + std::to_string(result.succeededCount) + " removed";
    if (result.errors[0].find(expectedReason) == std::string::npos) return "other refusal: " + result.errors[0];
    if (testing::treeListing(outside) != before) return "the outside folder changed:\n" + testing::treeListing(outside);
    return "";
}

TEST_F(CleanerTest, AFolderBindMountedInsideOrOntoATargetIsNeverRemoved) {
    for (RemovalMethod method : {RemovalMethod::trash, RemovalMethod::permanent}) {
        for (bool onto : {false, true}) {
            const std::string label = rawValue(method) + (onto ? "-onto" : "-inside");
            FolderItem item = folder("Target-" + label);
            const std::string outside = dir / ("outside-" + label);
            testing::writeFile(outside + "/precious.txt", "keep me");
            testing::writeFile(outside + "/sub/more.txt", "keep me too");
            const std::string before = testing::treeListing(outside);
            if (!onto) testing::makeDirs(item.path + "/inner/mounted");
            const std::string mountPoint = onto ? item.path : item.path + "/inner/mounted";

            KLARVESTA_EXPECT_IN_MOUNT_NAMESPACE([&]() -> std::string {
                if (auto error = testing::bindMount(outside, mountPoint); !error.empty()) return error;
                FolderItem mounted = item;
                mounted.snapshot = FileSnapshot::capture(item.path);  // as a scan would see it now
                CleanupResult result = run({mounted}, method);
                const std::string reason = onto ? fs::kMountPointReason : kIncompleteMeasurement;
                if (auto failure = refusedAndUntouched(result, reason, outside, before); !failure.empty())
                    return failure;
                if (onto) return "";
                // The removal refuses a mount inside on its own as well.
                const fs::RemovalOutcome outcome = fs::removeItem(item.path, fs::MountTable::read());
                if (outcome.removed() || failureText(outcome.failure).find(fs::kMountPointReason) == std::string::npos)
                    return "the removal did not refuse the mount inside: " + failureText(outcome.failure);
                return testing::treeListing(outside) == before ? "" : "the outside folder changed";
            });
            EXPECT_EQ(testing::treeListing(outside), before) << label;
        }
    }
}

}  // namespace
}  // namespace klarvesta
