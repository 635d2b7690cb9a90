#pragma once
// Helpers shared by the location-scan tests: items of exact allocated sizes, overrides of
// the fixed locations, and one check of every field of a finding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/AllocatedSize.h"
#include "model/FolderItem.h"
#include "platform/Locations.h"
#include "platform/Paths.h"
#include "support/Fixture.h"

namespace klarvesta::testing {

constexpr std::int64_t kMiB = 1024 * 1024;

// A folder at `path` holding one file whose allocated size is exactly `bytes` (a multiple of
// the block size). Fails the test when the file system allocates anything else.
inline void makeFolderOfSize(const std::string& path, std::int64_t bytes) {
    makeDirs(path);
    makeAllocatedFile(paths::append(path, "payload.bin"), bytes);
    ASSERT_EQ(allocatedSize(path).bytes, bytes) << "fixture " << path << " is not exactly " << bytes << " bytes";
}

// Points the system root at a fixture folder for the lifetime of the object.
class SystemRootOverride {
public:
    explicit SystemRootOverride(const std::string& root) { locations::setSystemRoot(root); }
    ~SystemRootOverride() { locations::setSystemRoot(""); }
    SystemRootOverride(const SystemRootOverride&) = delete;
    SystemRootOverride& operator=(const SystemRootOverride&) = delete;
};

// What a scan is expected to have filled in for one finding.
struct ExpectedFinding {
    std::string name;
    std::string path;
    std::int64_t size = 0;
    CleanupCategory category = CleanupCategory::safeCaches;
    SafetyTier safetyTier = SafetyTier::safe;
    FindingKind kind = FindingKind::cache;
    std::string subtitle;
    bool isSelected = false;
    bool recreateFolderAfterDelete = false;
};

// Checks all twenty fields: the given ones, the snapshot of the path, and every other field
// absent or false.
inline void expectFinding(const FolderItem& item, const ExpectedFinding& expected) {
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(item.name, expected.name);
    EXPECT_EQ(item.path, expected.path);
    EXPECT_EQ(item.snapshot, FileSnapshot::capture(expected.path));
    EXPECT_EQ(item.size, expected.size);
    EXPECT_EQ(item.category, expected.category);
    EXPECT_EQ(item.safetyTier, expected.safetyTier);
    EXPECT_EQ(item.kind, expected.kind);
    EXPECT_EQ(item.subtitle, expected.subtitle);
    EXPECT_EQ(item.isSelected, expected.isSelected);
    EXPECT_EQ(item.recreateFolderAfterDelete, expected.recreateFolderAfterDelete);
    EXPECT_FALSE(item.requiresSudo);
    EXPECT_FALSE(item.cliCommand);
    EXPECT_FALSE(item.projectPath);
    EXPECT_FALSE(item.audioPlugin);
    EXPECT_FALSE(item.pluginLeftover);
    EXPECT_FALSE(item.adobeCacheType);
    EXPECT_FALSE(item.removalRestriction);
    EXPECT_FALSE(item.aerialAssetID);
    EXPECT_FALSE(item.aerialSelectionStorePath);
}

inline std::vector<std::string> namesOf(const std::vector<FolderItem>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.name);
    return names;
}

}  // namespace klarvesta::testing
